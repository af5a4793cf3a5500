#!/usr/bin/env bash
# Plays every script of this folder through the driver, once per language, and writes each screen's shot
# (<nn>-<screen>-<lang>.png) and an index.html that shows them side by side into OUT.
#
#   tools/gallery/run.sh DRIVER OUT [LANG...]     (languages: en zh; both by default)
#
# The scripts are driver scripts in which @OUT@ stands for OUT, @LANG@ for the language, and @L@ for the
# prefix of the hub's building images in that language ("en_" in English, nothing in Chinese). Each script
# starts from a profile of its own; they run side by side, at most MARVOLT_JOBS (3) at once.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if (($# < 2)); then
    echo "usage: $0 DRIVER OUT [en|zh...]" >&2
    exit 2
fi
driver=$1 out=$2
shift 2
langs=("$@")
((${#langs[@]})) || langs=(en zh)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

run_one() {  # script lang
    local name lang prefix script
    name=$(basename "$1" .drive) lang=$2
    [[ $lang == en ]] && prefix=en_ || prefix=
    script="$work/$name-$lang.drive"
    sed -e "s|@OUT@|$out|g" -e "s|@LANG@|$lang|g" -e "s|@L@|$prefix|g" "$1" >"$script"
    if "$driver" --lang "$lang" --cloud local "$script" >"$work/$name-$lang.out" 2>"$work/$name-$lang.err"; then
        echo "gallery: $name ($lang) done"
    else
        echo "gallery: $name ($lang) failed:" >&2
        grep -v '^ALSA\|XDG_RUNTIME_DIR\|no audio device' "$work/$name-$lang.err" >&2 || true
        return 1
    fi
}

jobs_max=${MARVOLT_JOBS:-3}
pids=()
for lang in "${langs[@]}"; do
    for script in "$here"/*.drive; do
        while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
        run_one "$script" "$lang" &
        pids+=($!)
    done
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

# The index: one row a screen, one column a language.
{
    echo '<!doctype html><meta charset="utf-8"><title>Marvolt: every screen</title>'
    echo '<style>body{font-family:sans-serif;background:#222;color:#eee}td{vertical-align:top;padding:4px}'
    echo 'img{width:568px;height:320px}</style><h1>Every screen</h1><table>'
    for screen in $(ls "$out" | sed -n 's/^\([0-9][0-9]-.*\)-[a-z][a-z]\.png$/\1/p' | sort -u); do
        echo "<tr><td>$screen</td>"
        for lang in "${langs[@]}"; do
            [[ -f "$out/$screen-$lang.png" ]] && echo "<td><a href=\"$screen-$lang.png\"><img src=\"$screen-$lang.png\"></a></td>"
        done
        echo '</tr>'
    done
    echo '</table>'
} >"$out/index.html"
echo "gallery: $(ls "$out"/*.png | wc -l) shots and $out/index.html"
exit "$failed"
