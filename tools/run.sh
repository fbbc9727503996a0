#!/usr/bin/env bash
# Builds the game in Release and starts it on the demo data, from a fresh Debian 12 machine:
# installs what is missing, builds build-run/, then runs build-run/program/QELM3 from its folder
# (splash screens, loading screen, the profiles dialog on a first run, the main menu). The
# program's exit code is the script's: 0 when the window was closed or Exit chosen.
# Without a display ($DISPLAY / $WAYLAND_DISPLAY unset) it runs under xvfb-run, a virtual screen
# no one sees, so that start-up, the log and screenshots can still be checked.
#   JOBS   parallel build jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/tools/install-deps.sh" run

echo "== build (Release) into build-run/"
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF >/dev/null
cmake --build build-run -j "${JOBS:-$(nproc)}" --target QELM3

echo "== the log is ${XDG_DATA_HOME:-$HOME/.local/share}/Velmora/QELM3/vexo.log"
cd build-run/program
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./QELM3 "$@"
fi
echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running on a virtual"
echo "     screen with xvfb-run: nothing will be visible. Stop it with Ctrl+C."
exec xvfb-run -a -s "-screen 0 1280x1024x24" ./QELM3 "$@"
