# The end-to-end harness, sourced by every scenario: a display server of the scenario's
# own, an empty home, the real program driven through XTEST (xdotool), and checks of what
# it leaves behind. Every wait is bounded; every failure names what was awaited.
#
# Set by the caller: VELLUMIX (the program the user starts), E2E_SLOW=1 in the sanitizer
# build (longer waits).

set -euo pipefail

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_DATA="$E2E_DIR/data"
# Sanitized start-up and drawing are several times slower; the waits grow, the steps do not.
if [ "${E2E_SLOW:-0}" = 1 ]; then E2E_WAIT=120; else E2E_WAIT=30; fi

E2E_PIDS=()
VELLUMIX_PID=""
VELLUMIX_RUN=0

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${WORK:-}" ]; then
        echo "windows on the display:" >&2
        list_windows >&2 || true
        import -display "$DISPLAY" -window root "$WORK/failure.png" 2>/dev/null &&
            echo "screen kept as $WORK/failure.png" >&2 || true
    fi
    if [ -n "${WORK:-}" ]; then E2E_KEEP=1; fi
    exit 1
}

cleanup() {
    local status=$?
    if [ -n "$VELLUMIX_PID" ] && kill -0 "$VELLUMIX_PID" 2>/dev/null; then
        kill -KILL "$VELLUMIX_PID" 2>/dev/null || true
    fi
    # Started here, stopped here, newest first (the window manager before its server).
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    if [ "$status" -eq 0 ] && [ "${E2E_KEEP:-0}" != 1 ]; then
        rm -rf "$WORK"
    else
        echo "scenario files kept in $WORK" >&2
    fi
}

# Polls COMMAND until it succeeds, at most SECONDS; the command's output is passed on.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while ! "$@"; do
        [ $SECONDS -lt $deadline ] || fail "no $what within $seconds s"
        sleep 0.1
    done
}

# A fresh user: empty home and XDG folders, so that nothing of the machine's user leaks in.
e2e_begin() {
    WORK="$(mktemp -d "${TMPDIR:-/tmp}/vellumix-e2e.XXXXXX")"
    trap cleanup EXIT
    export HOME="$WORK/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    SETTINGS="$XDG_CONFIG_HOME/Quorvane/Vellumix.conf"
    # ./test runs everything offscreen; the user's program talks to a real X server.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME SESSION_MANAGER
    # Exports and the print resolution must not depend on the machine.
    export VELLUMIX_DPI=96
    # The X11 platform's lifelong D-Bus buffer is no leak of the program's (sanitizer build).
    export LSAN_OPTIONS="suppressions=$(cd "$E2E_DIR/../data" && pwd)/x11-peer-lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    [ -x "${VELLUMIX:-}" ] || fail "VELLUMIX does not name the program: ${VELLUMIX:-unset}"
}

# start_display [--no-window-manager]: Xvfb on a display number of its own choosing
# (parallel scenarios never collide), with openbox unless told otherwise.
start_display() {
    local number="$WORK/display"
    : >"$number"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$number" >"$WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    has_number() { [ -s "$number" ] && grep -q '^[0-9]' "$number"; }
    wait_until "$E2E_WAIT" "display number from Xvfb" has_number
    export DISPLAY=":$(head -n1 "$number")"
    if [ "${1:-}" != "--no-window-manager" ]; then
        openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
        E2E_PIDS+=($!)
        wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
        wait_until "$E2E_WAIT" "window manager on $DISPLAY" wm_ready
    fi
}

# The support dialog is the first start's; scenarios about other things start as a user
# who has switched it off.
skip_support_dialog() {
    mkdir -p "$(dirname "$SETTINGS")"
    printf 'ShowPleaseSupport=integer:0\n' >>"$SETTINGS"
}

# start_vellumix [ARGUMENTS...]: the program as the user starts it, from the work folder.
start_vellumix() {
    VELLUMIX_RUN=$((VELLUMIX_RUN + 1))
    VELLUMIX_ERR="$WORK/vellumix-$VELLUMIX_RUN.err"
    (cd "$WORK" && exec "$VELLUMIX" "$@") >"$WORK/vellumix-$VELLUMIX_RUN.out" 2>"$VELLUMIX_ERR" &
    VELLUMIX_PID=$!
}

# Fails on what a clean run never prints: an exception caught at the top, a sanitizer report.
check_stderr() {
    if grep -E -q 'caught an exception|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$VELLUMIX_ERR"; then
        cat "$VELLUMIX_ERR" >&2
        fail "vellumix reported an error on its standard error"
    fi
}

# wait_exit: the program must end by itself, with status 0.
wait_exit() {
    local pid=$VELLUMIX_PID
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_until "$E2E_WAIT" "end of vellumix (pid $pid)" ended
    local status=0
    wait "$pid" || status=$?
    VELLUMIX_PID=""
    check_stderr
    if [ "$status" -ne 0 ]; then
        cat "$VELLUMIX_ERR" >&2
        fail "vellumix ended with status $status"
    fi
}

assert_running() {
    if ! kill -0 "$VELLUMIX_PID" 2>/dev/null; then
        local status=0
        wait "$VELLUMIX_PID" || status=$?
        grep -v 'QDragManager::drag in possibly invalid state' "$VELLUMIX_ERR" >&2 || true
        fail "vellumix is no longer running (exit status $status)"
    fi
    check_stderr
}

list_windows() {
    local w name
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
        [ "$name" = Openbox ] || echo "  $w '$name'"
    done
}

# The visible windows of the program whose titles match REGEX, one id a line.
find_windows() { xdotool search --all --onlyvisible --pid "$VELLUMIX_PID" --name "$1" 2>/dev/null; }

# wait_window REGEX: the id of the program's visible window whose title matches. Qt adds
# " — Vellumix" to dialog titles, so patterns anchor at the start; xdotool ignores case.
wait_shown() {
    local regex=$1 id=""
    found() { id=$(find_windows "$regex" | head -n1) && [ -n "$id" ]; }
    wait_until "$E2E_WAIT" "window titled /$regex/" found
    echo "$id"
}

wait_window() {
    local regex=$1 id
    id=$(wait_shown "$regex")
    # Keys typed now must reach it: wait until it has the keyboard.
    has_focus() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$id" ]; }
    wait_until "$E2E_WAIT" "keyboard focus on /$regex/ ($id)" has_focus
    echo "$id"
}

wait_no_window() {
    local regex=$1
    gone() { [ -z "$(find_windows "$regex")" ]; }
    wait_until "$E2E_WAIT" "closing of the window titled /$regex/" gone
}

# The main window is the one whose title ends in the program's name without Qt's dash; an
# untitled diagram with unsaved changes is "*Vellumix".
main_window() { wait_window '^\*?([^—]* - )?Vellumix$'; }

wait_title() {
    local window=$1 regex=$2
    titled() { xdotool getwindowname "$window" | grep -E -q "$regex"; }
    wait_until "$E2E_WAIT" "title /$regex/ on window $window" titled
}

wait_file() {
    local path=$1
    present() { [ -s "$path" ]; }
    wait_until "$E2E_WAIT" "file $path" present
}

# Input, in window coordinates (the client area, as `import -window` shows it).
key() { xdotool key --clearmodifiers "$@"; }
type_text() { xdotool type --delay 15 -- "$1"; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
double_click() { xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 60 1; }
# drag WINDOW X1 Y1 X2 Y2: press, move in steps as a hand does, release.
drag() {
    local w=$1 x1=$2 y1=$3 x2=$4 y2=$5 i steps=8
    xdotool mousemove --window "$w" "$x1" "$y1" mousedown 1
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove --window "$w" $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps)) sleep 0.03
    done
    xdotool mouseup 1
}

# Typed into a file dialog's name field, which has the keyboard when the dialog opens.
answer_file_dialog() {
    local regex=$1 path=$2 dialog
    dialog=$(wait_window "$regex")
    key ctrl+a
    type_text "$path"
    key Return
    wait_no_window "$regex"
}

# The program's picture of a diagram, read without a display.
dump() { env -u DISPLAY QT_QPA_PLATFORM=offscreen "$VELLUMIX" --dump "$1"; }
# objects FILE: one compact JSON line per object of page 1, layer 1.
objects() { dump "$1" | jq -c '.pages[0].layers[0].objects[]'; }

expect_eq() {
    local what=$1 expected=$2 actual=$3
    [ "$expected" = "$actual" ] || fail "$what: expected '$expected', got '$actual'"
}

screenshot() { import -display "$DISPLAY" -window "$1" "$2"; }
# dark_pixels FILE X Y WIDTH HEIGHT: how many pixels of the rectangle are darker than mid-grey.
dark_pixels() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 50% -negate \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# pixel FILE X Y: "R,G,B".
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

# The main window's layout at its first-start size (900 x 640) with the fonts that
# scripts/install-deps brings, in window coordinates.
TOOLBAR_Y=34
declare -A TOOL=([edit]=369 [line]=401 [arrow]=426 [connector]=451 [curve]=476 [text]=501 [rectangle]=527 [ellipse]=551)
declare -A TEMPLATE=([rectangle]="762 109" [diamond]="824 109" [ellipse]="762 160" [circle]="824 160")
# Page point (0, 0) at 100 % zoom; 96 pixels per inch, 2520 diagram units per millimetre.
PAGE_X=136
PAGE_Y=61

pick_tool() { click "$1" "${TOOL[$2]}" "$TOOLBAR_Y"; }

# close_window WINDOW: File > Close.
close_window() { key alt+f c; }

# save_changes: Ctrl+S, and the file is awaited until its content has changed.
save_changes() {
    local path=$1 before
    before=$(md5sum <"$path")
    key ctrl+s
    changed() { [ "$(md5sum <"$path")" != "$before" ]; }
    wait_until "$E2E_WAIT" "new content in $path" changed
}
