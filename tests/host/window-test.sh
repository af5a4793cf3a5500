#!/usr/bin/env bash
# The desktop host in a real window under Xvfb, on the sample library: its command line, its messages for
# a missing display or audio device, an unusable data folder and a second copy, real clicks and keys, the
# stand-in store, videos and offer wall (answered by the player in real message boxes, and by scripted
# answers), the lifecycle, and closing. The JVM runs with -Xcheck:jni, which must stay silent. Screenshots
# of every size are left in the output folder.
#
# Usage: window-test.sh BUILD-FOLDER OUTPUT-FOLDER
set -euo pipefail

build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

classes=$build/host
library=$build/lib
closer=$build/bin/host_close_window
failures=0
host_pid=
xvfb_pid=

T=$'\t'

pass() { echo "ok   $*"; }
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
# ok WHAT CONDITION: the condition is evaluated here, with the helpers below.
ok() {
    if eval "$2"; then pass "$1"; else fail "$1"; fi
}

cleanup() {
    [[ -n $host_pid ]] && kill "$host_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# ----- Helpers -----

# host NAME [JAVA-PROPERTY...] -- [OPTION...]: runs the host in the background with folders of its own.
host() {
    local name=$1
    shift
    local props=()
    while [[ $# -gt 0 && $1 != -- ]]; do
        props+=("$1")
        shift
    done
    [[ $# -gt 0 ]] && shift
    mkdir -p "$out/$name"
    XDG_STATE_HOME=$out/$name/state XDG_DATA_HOME=${DATA_HOME:-$out/$name/data} SDL_AUDIODRIVER=${AUDIO:-dummy} \
        java -Xcheck:jni -Xss16m -Dmarvolt.library="${LIBRARY:-marvolt_sample}" "${props[@]}" \
        -Djava.library.path="$library" -cp "$classes" com.quenbrook.marvolt.AppActivity "$@" \
        >"$out/$name/output.txt" 2>&1 &
    host_pid=$!
}

# run_host NAME [JAVA-PROPERTY...] -- [OPTION...]: runs the host to its end; its status is in $status.
run_host() {
    local running=$host_pid
    host "$@"
    status=0
    wait "$host_pid" || status=$?
    host_pid=$running
}

usage_log() { cat "$out/$1/state/marvolt/usage.log" 2>/dev/null || true; }

# wait_log NAME PATTERN [COUNT]: waits until the usage log has COUNT (1) lines matching the pattern (grep -E).
wait_log() {
    local i
    for i in $(seq 1 150); do
        (($(usage_log "$1" | grep -Ec -- "$2") >= ${3:-1})) && return 0
        sleep 0.1
    done
    echo "     no line /$2/ in the usage log of $1:" >&2
    usage_log "$1" | sed 's/^/     | /' >&2
    return 1
}

# wait_window TITLE: waits for a top-level window of that exact title and prints its id. (xwininfo, since
# xdotool cannot match the UTF-8 titles that SDL sets.)
wait_window() {
    local i id
    for i in $(seq 1 150); do
        id=$(xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (" | awk '{print $1}' | head -1 || true)
        if [[ -n $id ]]; then
            echo "$((id))"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# colour SHOT X Y: one pixel of a screenshot in the output folder, as "r,g,b".
colour() {
    convert "$out/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# drawn SHOT: a whole picture: many colours, and no black corner where the window would be left undrawn.
drawn() {
    local colours width height x y
    colours=$(convert "$out/$1.png" -format %k info:)
    ((colours >= 256)) || {
        echo "     $1 has only $colours colours" >&2
        return 1
    }
    read -r width height < <(identify -format '%w %h\n' "$out/$1.png")
    for x in 1 $((width - 2)); do
        for y in 1 $((height - 2)); do
            [[ $(colour "$1" "$x" "$y") != 0,0,0 ]] || {
                echo "     $1 is black at ($x, $y)" >&2
                return 1
            }
        done
    done
}

# shoot_drawn SHOT WINDOW: takes the screenshot until it is a whole picture (drawn), as the first frames may
# come slowly on a busy machine.
shoot_drawn() {
    local i
    for i in $(seq 1 25); do
        shoot "$out/$1.png" "$2"
        drawn "$1" 2>/dev/null && return 0
        sleep 0.4
    done
    drawn "$1"
}

# changed BEFORE AFTER WxH+X+Y: that part of the window looks different in the second screenshot.
changed() {
    convert "$out/$1.png" -crop "$3" +repage "$out/$1-part.png"
    convert "$out/$2.png" -crop "$3" +repage "$out/$2-part.png"
    local pixels
    pixels=$(compare -metric AE "$out/$1-part.png" "$out/$2-part.png" null: 2>&1 || true)
    [[ $pixels != 0 ]] || {
        echo "     $3 of $2 looks as in $1" >&2
        return 1
    }
}

# said NAME PATTERN: the host's standard output or error has a line matching the pattern.
said() { grep -q -- "$2" "$out/$1/output.txt"; }

# shoot FILE WINDOW: the window as it is on the screen.
shoot() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$2")"
    sleep 0.3  # a few frames, so that the last change is drawn
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

focus_key() {
    xdotool mousemove --window "$1" 10 10 windowfocus --sync "$1" key "$2"
}

jni_silent() { ! grep -Eiq 'warning|fatal error|exception' "$out/$1/output.txt"; }

# close_and_wait WINDOW: closes the window as a window manager would, and waits for the host to end.
close_and_wait() {
    "$closer" "$1"
    status=0
    wait "$host_pid" || status=$?
    host_pid=
}

# ----- The command line, without a display -----

run_host help -- --help
ok "--help shows the options and succeeds" '((status == 0)) && said help "--cloud local\|off\|URL"'
run_host unknown -- --bogus
ok "an unknown option prints the usage and exits 2" \
    '((status == 2)) && said unknown "unknown option .--bogus." && said unknown "^Usage: "'
run_host badsize -- --size 5x5
ok "a bad size exits 2" '((status == 2)) && said badsize "--size"'
(
    unset DISPLAY SDL_VIDEODRIVER
    run_host nodisplay --
    exit "$status"
) && status=0 || status=$?
ok "no display: a clear message and exit 4" '((status == 4)) && said nodisplay "Xvfb"'
run_host baddata -- --data /proc/marvolt-saves
ok "a data folder that cannot be made: a clear message and exit 3" \
    '((status == 3)) && said baddata "cannot make the data folder /proc/marvolt-saves"'

# ----- In a window -----

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.txt" &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [[ -s $out/display ]] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$out/display")
unset SDL_VIDEODRIVER

# 1136 x 640: the player answers real message boxes.
host real -- --size 1136x640 --lang en
window=$(wait_window Marvolt) || {
    fail "the window opens"
    exit 1
}
pass "the window opens"
ok "launch reports the language and the host's version" \
    'wait_log real "SAMPLE_LAUNCH${T}LANG${T}en" && wait_log real "SAMPLE_VERSION${T}VERSION${T}1\.0\.0"'
ok "androidLollipop is called before the renderer starts" \
    'usage_log real | head -1 | grep -q "answer${T}androidLollipop"'
ok "checkVideo answers setVideoState(true)" 'wait_log real "SAMPLE_ENTRY${T}setVideoState${T}true"'
ok "1136x640: the sample is drawn over the whole window" 'shoot_drawn window-1136x640 "$window"'

xdotool mousemove --window "$window" 100 100 click 1
ok "a click is a tap at its place, in points from the lower left" 'wait_log real "SAMPLE_TAP${T}AT${T}100,(539|540)"'
# The layout's "Tap me" button, and its count of clicks below it.
xdotool mousemove --window "$window" 1006 108 click 1
ok "a click on a button presses it" 'wait_log real "SAMPLE_CLICK${T}COUNT${T}1"'
shoot "$out/window-after-click.png" "$window"
ok "the button's count shows the click" 'changed window-1136x640 window-after-click 140x36+936+142'

focus_key "$window" Escape
ok "Escape is the back key" 'wait_log real "SAMPLE_KEY${T}KEY${T}back"'
shoot "$out/window-back-key.png" "$window"
ok "the back key shows its notice at the top of the window" \
    'changed window-after-click window-back-key 420x70+358+20'
focus_key "$window" Escape
wait_log real "SAMPLE_KEY${T}KEY${T}back" 2 || true

# The layout's "Next scene" button slides to the second scene; the back key slides back.
xdotool mousemove --window "$window" 946 588 click 1
ok "the next-scene button slides to the second scene" 'wait_log real "SAMPLE_SCENE${T}SCENE${T}second"'
sleep 0.8  # the slide takes half a second
ok "the second scene is drawn over the whole window" 'shoot_drawn window-second-scene "$window"'
focus_key "$window" Escape
ok "the back key leaves the second scene" 'wait_log real "SAMPLE_SCENE${T}SCENE${T}main"'
# The slide's frames may come slowly on a busy machine: look again until the top of the window settles.
back_again() {
    local i
    for i in $(seq 1 25); do
        sleep 0.4
        shoot "$out/window-back-again.png" "$window"
        ! changed window-1136x640 window-back-again 420x70+358+20 2>/dev/null && return 0
    done
    return 1
}
ok "the first scene shows again, its notice hidden" back_again

DATA_HOME=$out/real/data run_host second -- --size 1136x640
ok "a second copy on the same folder: a clear message and exit 5" '((status == 5)) && said second "^marvolt: "'
echo "     (it said: $(head -1 "$out/second/output.txt"))"

focus_key "$window" Return
if box=$(wait_window 'Purchase (stand-in)'); then
    pass "a purchase asks in a message box over the window"
    sleep 0.3
    import -window root "$out/purchase-box.png"
    xdotool mousemove --window "$box" 5 5 windowfocus --sync "$box" key Return
    ok "granting it reports the product through addPayment" \
        'wait_log real "answer${T}addPayment${T}3" && wait_log real "SAMPLE_ENTRY${T}addPayment${T}3"'
else
    fail "a purchase asks in a message box over the window"
fi

xdotool windowunmap --sync "$window"
ok "hiding the window: background, then the host calls setStateStop" \
    'wait_log real "SAMPLE_STATE${T}STATE${T}background" && wait_log real "answer${T}setStateStop"'
xdotool windowmap --sync "$window"
ok "showing it again: foreground, then setStateStart" \
    'wait_log real "SAMPLE_STATE${T}STATE${T}foreground" && wait_log real "answer${T}setStateStart"'

backgrounds=$(usage_log real | grep -c "SAMPLE_STATE${T}STATE${T}background")
close_and_wait "$window"
ok "closing the window goes to the background first, then ends with status 0" \
    '((status == 0)) && (($(usage_log real | grep -c "SAMPLE_STATE${T}STATE${T}background") > backgrounds))'
ok "-Xcheck:jni is silent (1136x640)" 'jni_silent real'

# 960 x 640: scripted answers refuse the purchase, close the video early and take the diamonds.
host scripted -Dmarvolt.host.answer=cancel,1,1 -- --size 960x640
window=$(wait_window Marvolt) || {
    fail "the 960x640 window opens"
    exit 1
}
wait_log scripted "SAMPLE_LAUNCH" || true
focus_key "$window" Return
ok "a cancelled purchase reports addPayment(-1)" 'wait_log scripted "answer${T}addPayment${T}-1"'
focus_key "$window" space
ok "a video closed early gives no reward, and the video is ready again" \
    'wait_log scripted "call${T}playVideo" && wait_log scripted "answer${T}setVideoState${T}true" 2 &&
     ! usage_log scripted | grep -q addVideoReward'
focus_key "$window" Tab
ok "the offer wall grants 5 diamonds through addCrystal" \
    'wait_log scripted "answer${T}addCrystal${T}5" && wait_log scripted "SAMPLE_ENTRY${T}addCrystal${T}5"'
ok "960x640: the sample is drawn over the whole window" 'shoot_drawn window-960x640 "$window"'
xdotool mousemove --window "$window" 480 320 click 1
ok "960x640: the window's centre is (480, 320) in points" 'wait_log scripted "SAMPLE_TAP${T}AT${T}480,320"'
# Wider than before: the scene, laid out for 960 points, is drawn at the new scale of 720 pixels for its
# 640 points; the strip the sample never filled is left out of the check.
xdotool windowsize --sync "$window" 1280 720
# The new size reaches the game a few frames later, which may come slowly on a busy machine: look again.
resized_drawn() {
    local i
    for i in $(seq 1 25); do
        shoot "$out/window-resized-1280x720.png" "$window"
        convert "$out/window-resized-1280x720.png" -crop 1080x720+0+0 +repage "$out/window-resized-laid-out.png"
        drawn window-resized-laid-out 2>/dev/null && return 0
        sleep 0.4
    done
    drawn window-resized-laid-out
}
ok "a window resized to 1280x720 is drawn at its new scale" resized_drawn
xdotool mousemove --window "$window" 640 360 click 1
ok "after the resize a click still lands at its place in points" 'wait_log scripted "SAMPLE_TAP${T}AT${T}[0-9]+,320"'
close_and_wait "$window"
ok "-Xcheck:jni is silent (960x640)" 'jni_silent scripted'

# 1920 x 1080 in Chinese: the video is watched and the coins taken.
host large -Dmarvolt.host.answer=0 -- --size 1920x1080 --lang zh
window=$(wait_window Marvolt) || {
    fail "the 1920x1080 window opens"
    exit 1
}
ok "--lang zh reaches the game" 'wait_log large "SAMPLE_LAUNCH${T}LANG${T}zh"'
focus_key "$window" space
ok "a watched video reports addVideoReward" 'wait_log large "SAMPLE_ENTRY${T}addVideoReward"'
focus_key "$window" Tab
ok "the offer wall grants 50 coins through addCoin" 'wait_log large "SAMPLE_ENTRY${T}addCoin${T}50"'
ok "1920x1080: the sample is drawn over the whole window" 'shoot_drawn window-1920x1080 "$window"'
# The design height of 640 points fills 1080 pixels: "Tap me" is where the layout puts it, scaled.
xdotool mousemove --window "$window" 1700 182 click 1
ok "1920x1080: a click on the button presses it" 'wait_log large "SAMPLE_CLICK${T}COUNT${T}1"'
close_and_wait "$window"
ok "-Xcheck:jni is silent (1920x1080)" 'jni_silent large'

# No audio device: a warning, and the game goes on silently. A Chinese locale makes the game Chinese.
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 AUDIO=no-such-driver host silent -- --size 1136x640
window=$(wait_window Marvolt) || {
    fail "the window opens without an audio device"
    exit 1
}
ok "without --lang the locale's language holds" 'wait_log silent "SAMPLE_LAUNCH${T}LANG${T}zh"'
xdotool mousemove --window "$window" 568 320 click 1
ok "no audio device: a warning only, and the game goes on" \
    'wait_log silent "SAMPLE_TAP${T}AT${T}568,320" && said silent "runs silently"'
close_and_wait "$window"
ok "without an audio device the game still ends normally" '((status == 0))'

# ----- The game's own library -----
# Its first launch makes the first profile and saves it when the window closes; the next launch loads what
# was saved and saves it again. The driver reads the saved profile from the same folder in between.
saved_profile() { echo profile | "$build/bin/marvolt-drive" --data "$out/game/data/marvolt" 2>/dev/null; }
profile_has() { saved_profile | python3 -c "import json, sys; p = json.load(sys.stdin); sys.exit(not ($1))"; }
LIBRARY=marvolt host game -- --size 1136x640 --lang en
window=$(wait_window Marvolt) || {
    fail "the game's window opens"
    exit 1
}
sleep 1
close_and_wait "$window"
ok "the game's library launches in the host and ends with status 0" '((status == 0)) && jni_silent game'
ok "closing the game saved the first profile" '[[ -s $out/game/data/marvolt/store.db ]]'
ok "the first profile: 2000 coins, 20 diamonds, 40 stamina, gear score 2938" \
    'profile_has "p[\"Coin\"] == 2000 and p[\"Diamond\"] == 20 and p[\"Stamina\"] == 40 and p[\"GearScore\"] == 2938"'
printf 'set Coin 1234\nbackground\n' | "$build/bin/marvolt-drive" --data "$out/game/data/marvolt" >/dev/null 2>&1
DATA_HOME=$out/game/data LIBRARY=marvolt host game-again -- --size 1136x640 --lang zh
window=$(wait_window Marvolt) || {
    fail "the game's window opens again"
    exit 1
}
sleep 1
close_and_wait "$window"
ok "the next launch loads the saved profile and saves it again" \
    '((status == 0)) && jni_silent game-again && profile_has "p[\"Coin\"] == 1234 and p[\"Diamond\"] == 20"'

# Without a window manager a window can also be destroyed outright, with no close request: the game ends as
# when it is closed, in the background first (so that it saves), with status 0.
DATA_HOME=$out/game/data LIBRARY=marvolt host game-destroyed -- --size 1136x640
window=$(wait_window Marvolt) || {
    fail "the game's window opens once more"
    exit 1
}
sleep 1
xdotool windowclose "$window"
ended() {
    local i
    for i in $(seq 1 100); do
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    status=0
    if kill -0 "$host_pid" 2>/dev/null; then
        echo "     the host still runs without its window" >&2
        return 1
    fi
    wait "$host_pid" || status=$?
    host_pid=
    ((status == 0)) && wait_log game-destroyed "call${T}pause"
}
ok "a destroyed window ends the game in the background first, with status 0" ended

echo "screenshots: $out"
((failures == 0))
