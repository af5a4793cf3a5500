#!/usr/bin/env bash
# The monkey's full run: INPUTS inputs (a million by default) under the address and undefined-behaviour
# sanitizers, shared among PROCESSES programs that play seeds FIRST_SEED, FIRST_SEED+1... at once.
# Usage: tests/game/monkey/run-full.sh [INPUTS] [PROCESSES] [FIRST_SEED]
# Each seed's log, with its figures or its finding and the script that repeats it, is build/monkey/seed-N.log.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../.ci/setup.sh"

inputs=${1:-1000000}
processes=${2:-3}
first=${3:-1}
marvolt_build sanitize game_monkey_tests marvolt-drive assets
logs=$marvolt_root/build/monkey
mkdir -p "$logs"
# Each episode runs in a process of its own, started from this program's file: a copy for this run alone
# keeps a long run going while the build is remade or another run starts meanwhile.
program=$logs/game_monkey_tests.$$
cp "$marvolt_root/build/sanitize/bin/game_monkey_tests" "$program"
trap 'rm -f "$program"' EXIT
preload=$(marvolt_sanitizer_preload)

pids=()
for ((n = 0; n < processes; ++n)); do
    seed=$((first + n))
    share=$((inputs / processes + (n < inputs % processes ? 1 : 0)))
    MARVOLT_ASSETS=$marvolt_root/build/sanitize/assets LD_PRELOAD=$preload SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 MARVOLT_MONKEY_SEED=$seed MARVOLT_MONKEY_INPUTS=$share \
        "$program" --gtest_filter=Monkey.PlaysWithoutBreakingTheGame >"$logs/seed-$seed.log" 2>&1 &
    pids+=($!)
done
status=0
for n in "${!pids[@]}"; do
    if ! wait "${pids[n]}"; then
        status=1
        echo "seed $((first + n)) found something: $logs/seed-$((first + n)).log" >&2
    fi
done
grep -h '^monkey: [0-9]' "$logs"/seed-*.log || true
exit $status
