#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing: "run" (tools/packages-run.txt,
# building and running the game) and "test" (tools/packages-test.txt, what the tests add). Needs
# root (or sudo).
#   install-deps.sh run        install-deps.sh run test
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

[ $# -gt 0 ] || set -- run
wanted=()
for list in "$@"; do
  if [ ! -f "$here/packages-$list.txt" ]; then
    echo "install-deps: no package list '$list' (tools/packages-$list.txt)" >&2
    exit 2
  fi
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "$here/packages-$list.txt")
done
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#wanted[@]} packages present"
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# A fresh machine often runs its daily package update at boot. apt waits for the package
# database's lock by itself (DPkg::Lock::Timeout), but not for the lock of its lists, which that
# update holds; so a run that failed on a held lock is tried again until the same time is up.
lock_timeout=300
apt_get() {
  local log waited=0 told=""
  log="$(mktemp)"
  while ! "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>"$log"; do
    if grep -q -E "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$log" \
        && [ "$waited" -lt "$lock_timeout" ]; then
      if [ -z "$told" ]; then
        echo "install-deps: another package manager holds its lock; waiting up to ${lock_timeout}s"
        told=1
      fi
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  done
  cat "$log" >&2
  rm -f "$log"
}

echo "install-deps: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
