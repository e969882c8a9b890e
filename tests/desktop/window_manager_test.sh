#!/bin/sh
# Starts the program on an X server of its own, first bare and then under a
# real window manager (openbox), and checks from outside what the user sees:
# one window with the whole 960x640 layout as its client area, centred on the
# screen, with no frame of the manager's around it, not maximisable or
# resizable, still in the task bar, and minimised and closed by the skin's own
# buttons.
#   window_manager_test.sh BUILD_DIR
set -eu
build=$1
program="$build/stage/bin/quillory"

for tool in Xvfb openbox xwininfo xprop xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-wm.XXXXXX")
server_pid=
manager_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

screen_width=1280
screen_height=800
# The server picks a free display itself and writes its number; it must not
# reset when the bare run's program, its last client, goes.
Xvfb -displayfd 3 -screen 0 ${screen_width}x${screen_height}x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# A throwaway home and no backup in reach: only the window matters here.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/no-backups"
export QUILLORY_BACKUP_PATH="$work/no-backups"
# In a sanitizer build the program is checked for memory errors on closing,
# not for GTK's allocations kept to the end (the test programs, which carry
# their own suppressions, check leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The program's window, once it is mapped: its id, or nothing.
window_id() {
  xwininfo -root -tree | awk '/"Veltrano Quillory"/ { print $1; exit }'
}

start_program() {
  "$program" >"$work/program.log" 2>&1 &
  app_pid=$!
  window=
  for _ in $(seq 40); do
    sleep 0.25
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log"; fail "quillory ended at start-up"; }
    window=$(window_id)
    [ -n "$window" ] && xwininfo -id "$window" | grep -q "Map State: IsViewable" && break
    window=
  done
  [ -n "$window" ] || { xwininfo -root -tree; fail "quillory showed no window"; }
  # The manager may still be placing it.
  sleep 0.5
}

stop_program() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

geometry() { xwininfo -id "$window" | awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2 }'; }

# The client area is the layout's size, and the window sits in the middle of
# the screen; on the screen's corner a manager would have placed it itself.
check_size_and_place() {
  [ "$(geometry '  Width')" = 960 ] && [ "$(geometry '  Height')" = 640 ] ||
    { xwininfo -id "$window"; fail "$1: the client area is not 960x640"; }
  x=$(geometry 'Absolute upper-left X')
  y=$(geometry 'Absolute upper-left Y')
  [ "$x" = $(((screen_width - 960) / 2)) ] && [ "$y" = $(((screen_height - 640) / 2)) ] ||
    fail "$1: the window is at $x,$y, not centred"
}

echo "--- a bare X server"
start_program
check_size_and_place "bare"
stop_program

echo "--- under openbox"
openbox >"$work/openbox.log" 2>&1 &
manager_pid=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$manager_pid" 2>/dev/null || break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" ||
  { cat "$work/openbox.log"; fail "openbox did not start"; }

start_program
check_size_and_place "openbox"
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
echo "$extents"
echo "$extents" | grep -q "= 0, 0, 0, 0" || fail "the manager framed the window: $extents"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
echo "$actions"
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE CLOSE MINIMIZE; do
  case "$action" in
    CLOSE | MINIMIZE) echo "$actions" | grep -q "_NET_WM_ACTION_$action" ||
                        fail "the manager does not offer $action" ;;
    *) echo "$actions" | grep -q "_NET_WM_ACTION_$action" && fail "the manager offers $action" ;;
  esac
done
xprop -id "$window" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "the window left the task bar"

# The skin's minimise and close buttons sit at the top right of the layout.
right=$((x + 960))
xdotool mousemove $((right - 61)) $((y + 15)) click 1
for _ in $(seq 20); do
  xprop -id "$window" WM_STATE | grep -q Iconic && break
  sleep 0.1
done
xprop -id "$window" WM_STATE | grep -q Iconic || fail "the skin's minimise button did not minimise"
xdotool windowmap "$window"
xdotool windowactivate "$window" 2>/dev/null || true
sleep 0.5
xdotool mousemove $((right - 20)) $((y + 15)) click 1
for _ in $(seq 40); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$app_pid" 2>/dev/null && fail "the skin's close button did not close the program"
wait "$app_pid" || fail "the program failed on closing"
app_pid=
echo "one window, the whole layout, centred, under a manager and without one"
