#!/usr/bin/env bash
# Starts the analyzer under Xvfb, optionally opens a word list through the open-file dialog
# (and optionally shows the word prompt over the window), and writes a PNG of the screen.
#
#   scripts/screenshot.sh [-b BINARY] [-l WORD_LIST] [-c REFERENCE] [-k KEY [-e KEYS] [-t TEXT]]
#                         [-x X,Y] [-m LETTER] [-p] [-s] [-w] OUTPUT.png
#     -b  the executable (default: build/ui/tessary_analyzer)
#     -k  after opening, press KEY in the main window (F7, F8 or F9 open an Inspect tool) and
#         wait for the tool's window to settle
#     -e  then press KEYS in the tool's window: xdotool key names, such as "Right Tab space"
#     -t  then type TEXT into the tool's window, as keystrokes into the field that has the focus
#         (a TAB moves to the next one)
#     -x  then click at X,Y in the main window (the tool's after -k), from its top left
#     -l  a word list to open through the open-file dialog
#     -c  after opening, press F8 for "Compare Lists" and choose REFERENCE through its
#         "Choose List" button
#     -m  at the end, open a menu of the main window with Alt+LETTER (f File, e Edit, i Inspect,
#         h Help); with -w the picture is cut to the window's place on the screen, so that the
#         menu, a window of its own, shows in it
#     -p  after opening, press "Insert" so that the word prompt shows over the window
#     -s  after opening, select several rows: a click on the second row, Shift+click on the
#         fourth and Ctrl+click on the sixth
#     -w  only the main window, not the whole screen
#
# It prints the font that stands in for Arial: the window's text is laid out for Arial's metrics,
# and a wider face (such as DejaVu Sans) leaves the search box only a few characters wide.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/ui/tessary_analyzer
word_list=""
show_prompt=false
only_window=false
select_rows=false
compare_with=""
tool_key=""
menu_letter=""
tool_text=""
tool_keys=""
click_point=""
while getopts "b:l:c:k:e:t:x:m:psw" option; do
  case $option in
    b) binary=$OPTARG ;;
    l) word_list=$(realpath "$OPTARG") ;;
    c) compare_with=$(realpath "$OPTARG") ;;
    k) tool_key=$OPTARG ;;
    e) tool_keys=$OPTARG ;;
    t) tool_text=$OPTARG ;;
    x) click_point=$OPTARG ;;
    m) menu_letter=$OPTARG ;;
    p) show_prompt=true ;;
    s) select_rows=true ;;
    w) only_window=true ;;
    *) echo "usage: $0 [-b BINARY] [-l WORD_LIST] [-c REFERENCE] [-k KEY [-e KEYS] [-t TEXT]] [-x X,Y] [-m LETTER] [-p] [-s] [-w] OUTPUT.png" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -eq 1 ]] || { echo "usage: $0 [-b BINARY] [-l WORD_LIST] [-c REFERENCE] [-k KEY [-e KEYS] [-t TEXT]] [-x X,Y] [-m LETTER] [-p] [-s] [-w] OUTPUT.png" >&2; exit 2; }
output=$(realpath -m "$1")

arial=$(fc-match Arial)
echo "fc-match Arial: $arial"
case $arial in
  *'"Arial"'* | *'"Liberation Sans"'*) ;;
  *) echo "warning: Arial is drawn as another face; install fonts-liberation2" >&2 ;;
esac

source scripts/window_session.sh

start_program
sleep 1

# Clicks at a point given relative to the main window's top left corner.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

if [[ -n $word_list ]]; then
  type_into_open_dialog "$word_list"
  xdotool key Return
  sleep 2
  # A clean-up question, if the list needed cleaning: answer No.
  if xdotool search --onlyvisible --name "^$" >/dev/null 2>&1; then xdotool key Escape; sleep 1; fi
fi
if $select_rows; then
  row_y() { echo $((ROW_TOP + ROW_HEIGHT * $1 + ROW_HEIGHT / 2)); }  # row 0 is the first
  ROW_TOP=${ROW_TOP:-102} ROW_HEIGHT=${ROW_HEIGHT:-20}  # below the menu bar and the headings
  click_at 100 "$(row_y 1)"
  xdotool mousemove --window "$window" 100 "$(row_y 3)" keydown shift click 1 keyup shift
  xdotool mousemove --window "$window" 100 "$(row_y 5)" keydown ctrl click 1 keyup ctrl
  sleep 0.5
fi
if $show_prompt; then
  click_at 60 782  # "Insert", in the button row under the table
  xdotool search --sync --onlyvisible --name "^Insert a new word$" >/dev/null
  sleep 0.5
  xdotool type --delay 5 "kiwi"
fi
if [[ -n $compare_with ]]; then
  xdotool windowfocus --sync "$window" key F8
  tool=$(xdotool search --sync --onlyvisible --name "^Compare Lists$")
  sleep 0.5
  xdotool mousemove --window "$tool" 50 20 click 1  # "Choose List", at the top left
  dialog=$(xdotool search --sync --onlyvisible --name "^Select a File$")
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$compare_with"
  xdotool key Return
  sleep 2
  window=$tool  # -w shows the tool's window
fi
if [[ -n $tool_key ]]; then
  xdotool windowfocus --sync "$window" key "$tool_key"
  sleep "${TOOL_WAIT:-3}"
  target=$(xdotool getwindowfocus -f)  # the tool's: -e and -m act on it
  if [[ -n $tool_keys ]]; then
    # shellcheck disable=SC2086  # one key name a word
    xdotool key --delay 100 $tool_keys
    sleep "${TOOL_WAIT:-3}"
  fi
  if [[ -n $tool_text ]]; then
    xdotool type --delay 20 "$tool_text"
    sleep 1
  fi
fi
if [[ -n $click_point ]]; then
  xdotool mousemove --window "${target:-$window}" "${click_point%,*}" "${click_point#*,}" click 1
  sleep 1
fi
if [[ -n $menu_letter ]]; then
  xdotool windowfocus --sync "$window" key "alt+$menu_letter"
  sleep 0.5
fi
if $only_window && [[ -n $menu_letter ]]; then
  # The open menu is a window of its own: cut the screen to the main window's place.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
elif $only_window; then
  import -window "$window" "$output"
else
  import -window root "$output"
fi
echo "wrote $output"
