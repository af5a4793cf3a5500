#!/usr/bin/env bash
# Plays a tour in the desktop host by real clicks and keys under Xvfb, then measures the host process:
#
#   host-tour.sh BUILD HOME ACTIONS
#
# BUILD is the build folder (lib/libmarvolt.so, host/); HOME holds the saved game (HOME/data/marvolt) and
# gets the host's logs; ACTIONS has one action a line, in window pixels from the top left:
# "tap X Y", "drag X1 Y1 X2 Y2 SECONDS", "key KEY", "wait SECONDS", and "step LINE WHAT", which names the
# tour's step that follows in HOME/steps.txt (each action with its time; HOME/rss.txt has the host's
# resident memory every 50 ms). Prints
#   peak_rss_mb N             the host's peak resident memory over the tour (the JVM and the game's library)
#   background_cpu_percent N  the host's processor time over 10 s in the background, after the tour
# and leaves HOME/tour-end.png, the window as the tour left it.
set -euo pipefail
build=$1 home=$2 actions=$3
xvfb_pid= host_pid= sampler_pid=
# Ends a process of ours: asked first, then made to, so that a host stuck on its way out (as after its
# display went away) cannot keep holding the save's folder.
end_process() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    set +e
    for pid in $sampler_pid $host_pid $xvfb_pid; do end_process "$pid"; done
    return 0
}
trap cleanup EXIT

# A display of its own, on a number picked at random from a range that fixed displays of other work
# (:0, :1, :99 and the like) stay clear of; another number when that one is taken or fails to start.
display=
for _ in $(seq 1 20); do
    number=$((600 + RANDOM % 400))
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    rm -f "$home/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$home/display" >"$home/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [[ -s $home/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -s $home/display ]]; then
        display=$number
        break
    fi
    end_process "$xvfb_pid"
    xvfb_pid=
done
if [[ -z $display ]]; then
    echo "host-tour: no display of its own could be started (see $home/xvfb.txt)" >&2
    exit 1
fi
export DISPLAY=:$display
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
java -Xss16m -Dmarvolt.library=marvolt -Djava.library.path="$build/lib" -cp "$build/host" \
    com.quenbrook.marvolt.AppActivity --size 1136x640 --lang en --cloud off >"$home/host.txt" 2>&1 &
host_pid=$!
# The host's resident memory through the tour, every 50 ms: "seconds kB", beside the steps' times.
(
    while [[ -r /proc/$host_pid/status ]]; do
        echo "$(date +%s.%N) $(awk '/^VmRSS:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null)"
        sleep 0.05
    done
) >"$home/rss.txt" 2>/dev/null &
sampler_pid=$!

# The window, by its title (xwininfo, since xdotool cannot match the UTF-8 titles that SDL sets).
window=
for _ in $(seq 1 300); do
    id=$(xwininfo -root -children 2>/dev/null | grep -F '"Marvolt": (' | awk '{print $1}' | head -1 || true)
    if [[ -n $id ]]; then
        window=$((id))
        break
    fi
    sleep 0.1
done
if [[ -z $window ]]; then
    echo "host-tour: the host's window did not open (see $home/host.txt)" >&2
    exit 1
fi
# The hub takes input once it asks the host for its promotion.
log=$home/state/marvolt/usage.log
for _ in $(seq 1 300); do
    grep -q $'\tshowPromotion' "$log" 2>/dev/null && break
    sleep 0.1
done

while read -r what a b c d e; do
    echo "$(date +%s.%N) $what $a $b $c $d $e" >>"$home/steps.txt"
    if [[ $what == step && " ${MARVOLT_PROBE:-} " == *" $a "* ]]; then
        python3 /tmp/mem-work/smaps.py "$host_pid" >"$home/probe-$a.txt" 2>&1 || true
    fi
    case $what in
    tap) xdotool mousemove --window "$window" "$a" "$b" click 1 ;;
    drag)
        xdotool mousemove --window "$window" "$a" "$b" mousedown 1
        for i in 1 2 3 4 5 6 7 8; do
            xdotool mousemove --window "$window" $((a + (c - a) * i / 8)) $((b + (d - b) * i / 8))
            sleep "$(awk -v s="$e" 'BEGIN { print s / 8 }')"
        done
        xdotool mouseup 1
        ;;
    key) xdotool mousemove --window "$window" 2 2 windowfocus --sync "$window" key "$a" ;;
    wait) sleep "$a" ;;
    esac
    kill -0 "$host_pid" 2>/dev/null || {
        echo "host-tour: the host ended during the tour (see $home/host.txt)" >&2
        exit 1
    }
done <"$actions"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$home/tour-end.png" 2>/dev/null || true
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$host_pid/status")

# In the background: the window hidden, as a minimised window is.
xdotool windowunmap --sync "$window"
sleep 3
# Processor ticks after the parenthesised name, which may hold spaces: user and system are fields 12 and 13.
ticks_of() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
thread_ticks() {
    local task
    for task in /proc/"$host_pid"/task/*; do
        echo "$(basename "$task") $(ticks_of "$task/stat") $(tr ' ' _ <"$task/comm")"
    done | sort
}
thread_ticks >"$home/threads-before.txt"
ticks0=$(ticks_of "/proc/$host_pid/stat") start=$(date +%s.%N)
sleep 10
ticks1=$(ticks_of "/proc/$host_pid/stat") end=$(date +%s.%N)
thread_ticks >"$home/threads-after.txt"
grep -q $'\tsetStateStop' "$log" || echo "host-tour: the game did not report going to the background" >&2
echo "host-tour: the busiest threads in the background (ticks in 10 s):" \
    "$(join "$home/threads-before.txt" "$home/threads-after.txt" |
        awk '{ d = $4 - $2; if (d > 0) print d, $3 }' | sort -rn | head -5 | tr '\n' ' ')" >&2
awk -v kb="$peak_kb" 'BEGIN { printf "peak_rss_mb %.1f\n", kb / 1024 }'
awk -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
    'BEGIN { printf "background_cpu_percent %.2f\n", 100 * t / hz / (e - s) }'
