# Sourced by the scripts that drive the window: starts a virtual X display of its own, exports
# DISPLAY and waits until it answers. On exit, the program started as $app_pid and the display
# are ended.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The main window's menu bar, above the browse row.
MENU_BAR_HEIGHT=${MENU_BAR_HEIGHT:-18}

# Starts $binary on the display and waits for its window: sets app_pid and window. The
# program's own file dialog, not a desktop portal; no desktop theme, no accessibility bus.
start_program() {
  env -u QT_QPA_PLATFORMTHEME -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0 NO_AT_BRIDGE=1 "$binary" 2>/dev/null &
  app_pid=$!
  window=$(xdotool search --sync --onlyvisible --name "^Tessary Analyzer")
}

# Clicks the browse button (below the menu bar) and types PATH into the open-file dialog;
# Return is left to the caller.
type_into_open_dialog() {
  local dialog
  xdotool mousemove --window "$window" 40 $((MENU_BAR_HEIGHT + 16)) click 1
  dialog=$(xdotool search --sync --onlyvisible --name "^Select a File$")
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$1"
}
