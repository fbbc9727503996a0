#!/usr/bin/env bash
# The program run on a data folder of the player's own: a copy of the demo placed elsewhere, with
# the built program copied into it, started from another working folder (which holds a decoy
# Game.ini) and with an argument. The program must take its data from its own folder alone: it
# names that folder in its log and loads the copy's layouts. A stop signal then ends it through its
# usual shutdown, with exit code 1.
#   program_from_copy.sh <built program> <demo folder>
set -euo pipefail
program="$1"
demo="$2"

scratch="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

game="$scratch/My Game Copy"
mkdir -p "$game" "$scratch/elsewhere" "$scratch/data" "$scratch/run"
cp -r "$demo/." "$game/"
cp "$program" "$game/QELM3"
# A decoy in the working folder: were it read, the start would fail on the missing language.
printf '[Other]\nLanguage = Nowhere\n' >"$scratch/elsewhere/Game.ini"

export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
log="$XDG_DATA_HOME/Velmora/QELM3/vexo.log"
cd "$scratch/elsewhere"
"$game/QELM3" --some-argument >"$scratch/out.txt" 2>&1 &
pid=$!

# The copy's loading screen is a layout of its own data: once it is parsed the data was found.
waited=0
until grep -q "GUI script 'gui:LoadingScreen.agui' parsing finished" "$log" 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before loading its layouts:"; cat "$scratch/out.txt"; cat "$log" 2>/dev/null
    exit 1
  fi
  if [ "$waited" -ge 600 ]; then
    echo "the program did not reach its loading screen in 300 s"; cat "$log" 2>/dev/null
    exit 1
  fi
  sleep 0.5
  waited=$((waited + 1))
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""

fail=0
if ! grep -q "Application Path: $game/\$" "$log"; then
  echo "the log does not name the copy's folder as the program's:"; grep "Application Path" "$log"
  fail=1
fi
if grep -q "Nowhere" "$log" "$scratch/out.txt"; then
  echo "the working folder's Game.ini was read:"; grep "Nowhere" "$log" "$scratch/out.txt"
  fail=1
fi
if [ "$status" -ne 1 ] || ! grep -q "vexo Engine stopped" "$log"; then
  echo "the stop signal did not end the program through its shutdown (exit code $status)"
  tail -n 20 "$log"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "the copy of the data with the program in it ran from its own folder"
exit "$fail"
