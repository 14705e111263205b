#!/usr/bin/env bash
# The run command: builds Torvik.exe and starts it under Wine in a working folder of its own,
# with the board simulator attached as COM4. Everything it starts ends with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVIK_BUILD:-$root/build}
run=${TORVIK_RUN_DIR:-$build/run}
source "$root/scripts/wine-env.sh"

usage() {
  cat <<USAGE
Usage: scripts/run.sh [--vnc] [--no-build] [--win32] [BOARD OPTIONS...]

Builds Torvik.exe and runs it under Wine in $run/work, with the board
simulator attached as COM4. Prints what the board receives ("board: ...") and the lines
this run adds to RunLog.txt ("log: ...", converted to UTF-8). Close Torvik's window or
press Ctrl-C to end; the board simulator, the virtual display, the VNC server and Wine
end with it.

  --vnc        serve the display Torvik runs on over VNC, on 127.0.0.1 only, and print
               how to connect (for a machine without a screen)
  --no-build   run what is built already
  --win32      run the 32-bit Torvik.exe (build/win32) instead of the 64-bit one
  --help       print this text

Other options go to the board simulator (default: --version 900 --reset-count 2), e.g.
  --version 899          a board without the display
  --reset-count 3        the count the board reports
  --mode silent          a board that does not answer
  --unplug-after 20      pull the cable after 20 seconds
All of them: $build/native/bin/boardsim --help
USAGE
}

vnc=0 build_first=1 windows_build=win64 board_options=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    --vnc) vnc=1 ;;
    --no-build) build_first=0 ;;
    --win32) windows_build=win32 ;;
    *) board_options+=("$arg") ;;
  esac
done

# --- everything started below is ended here, whichever way the run ends -------------------
pids=()
cleanup() {
  trap - EXIT INT TERM HUP
  [[ -n "${WINEPREFIX:-}" ]] && wineserver64 -k 2>/dev/null || true
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null || true
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  [[ -n "${WINEPREFIX:-}" ]] && wineserver64 -w 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if ((build_first)); then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh"
fi
if [[ $windows_build == win32 ]]; then
  reason=$(wine32_unavailable_reason)
  [[ -z $reason ]] || { echo "run.sh: the 32-bit Torvik.exe cannot run: $reason" >&2; exit 1; }
fi
exe="$build/$windows_build/bin/Torvik.exe"
[[ -f "$exe" ]] || { echo "run.sh: $exe is not built (run without --no-build)" >&2; exit 1; }

# --- the Wine prefix: made once, kept between runs ------------------------------------------
export WINEPREFIX="$run/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# Made once (and again when its recipe changes): SimSun's metrics, COM4 as the only serial
# port (no COM name leads to the machine's own serial ports).
make_prefix() {
  TORVIK_E2E_WORK="$run" TORVIK_WIN64_BIN="$build/win64/bin" \
    python3 "$root/tests/e2e/make_prefix.py" --keep-if-current --com-ports 4
}
make_prefix
mkdir -p "$run/work"

# --- the display --------------------------------------------------------------------------
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 200); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  echo "no display: using the virtual display $DISPLAY (screenshot: import -display $DISPLAY -window root shot.png)"
fi
if ((vnc)); then
  vnc_out="$run/x11vnc.out"
  x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -nopw -quiet >"$vnc_out" 2>&1 &
  pids+=($!)
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^PORT=\([0-9]*\).*/\1/p' "$vnc_out" | head -1)
    [[ -n "$port" ]] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$port" ]] || { echo "run.sh: the VNC server did not start:" >&2; cat "$vnc_out" >&2; exit 1; }
  echo "VNC: display $DISPLAY is served on 127.0.0.1:$port (this machine only)."
  echo "  here:          vncviewer 127.0.0.1::$port"
  echo "  from your PC:  ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname), then vncviewer 127.0.0.1::$port"
fi

# --- the board: the only COM port of the prefix ---------------------------------------------
link="$run/board-com4"
rm -f "$link"
# $! is the simulator itself; its prefixing sed ends when the simulator's output closes.
"$build/native/bin/boardsim" --link "$link" --version 900 --reset-count 2 "${board_options[@]}" \
  > >(sed -u 's/^/board: /') &
pids+=($!)
for _ in $(seq 50); do
  [[ -L "$link" ]] && break
  kill -0 "${pids[-1]}" 2>/dev/null || { echo "run.sh: the board simulator did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -L "$link" ]] || { echo "run.sh: the board simulator made no port" >&2; exit 1; }
# COM4 is the prefix's one serial port (see make_prefix above), a link of ours to the board.
ln -sfn "$link" "$WINEPREFIX/torvik-ports/com4"

# --- Torvik --------------------------------------------------------------------------------
runlog="$run/work/RunLog.txt"
python3 "$root/scripts/follow_runlog.py" "$runlog" --from "$(stat -c %s "$runlog" 2>/dev/null || echo 0)" \
  --until-pid $$ --prefix "log: " &
pids+=($!)
echo "Torvik runs in $run/work; close its window or press Ctrl-C to end."
cd "$run/work"
# Torvik keeps config.inf and RunLog.txt beside its exe: run a copy in the work folder.
cmp -s "$exe" Torvik.exe || cp "$exe" Torvik.exe
# In the background so that Ctrl-C reaches the trap at once, not when Wine is done.
wine64 "$run/work/Torvik.exe" &
pids+=($!)
wait "${pids[-1]}" || true
