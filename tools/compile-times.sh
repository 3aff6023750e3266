#!/usr/bin/env bash
# Prints where a build's time went, from Ninja's log (<build folder>/.ninja_log):
# the time of every translation unit (and precompiled header), largest first,
# then the sum per target and the whole. A unity build's combined units
# (Unity/unity_N_cxx.cxx) are listed with the sources they hold. The times are
# wall-clock times of each step under whatever else ran beside it, so compare
# runs made with the same -j on the same cores.
#
#   tools/compile-times.sh [-n COUNT] [-a] [BUILD_FOLDER...]
#
#   -n COUNT  list only the COUNT largest units (default 40; 0 lists all)
#   -a        list every step: links and generated files too, not only compiles
#   BUILD_FOLDER  default: build (and build-sanitize beside it, when it exists)
#
# Ninja appends a line each time it runs a step, so only a step's last run counts;
# a log of an incremental build shows only what that build ran.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

count=40
all_steps=0
while getopts "n:ah" option; do
    case "$option" in
        n) count="$OPTARG" ;;
        a) all_steps=1 ;;
        *) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
    folders=("$root/build")
    [ -d "$root/build-sanitize" ] && folders+=("$root/build-sanitize")
fi

sorted="$(mktemp)"
trap 'rm -f "$sorted"' EXIT

for folder in "${folders[@]}"; do
    log="$folder/.ninja_log"
    if [ ! -f "$log" ]; then
        echo "No Ninja log in $folder (build it first)." >&2
        exit 1
    fi
    echo "== $log"
    # Fields: start end mtime output hash (milliseconds). The last line of an output wins.
    awk -v all_steps="$all_steps" -F '\t' '
        /^#/ { next }
        { cost[$4] = $2 - $1; edge[$4] = $1 " " $2 " " $5 }
        END {
            for (output in cost) {
                # A step with several outputs logs a line for each: count it once.
                if (edge[output] in counted) continue
                counted[edge[output]] = 1
                # Objects, and the precompiled headers they are built on.
                is_object = output ~ /\.(o|gch)$/
                if (!is_object && !all_steps) continue
                target = "(other)"
                unit = output
                if (match(output, /CMakeFiles\/[^\/]+\.dir\//)) {
                    target = substr(output, RSTART + 11, RLENGTH - 16)
                    unit = substr(output, RSTART + RLENGTH)
                    sub(/\.o$/, "", unit)
                } else if (!is_object) {
                    target = "(link or generated)"
                }
                printf "%d\t%s\t%s\t%s\n", cost[output], target, unit, output
            }
        }' "$log" | sort -t "$(printf '\t')" -k1,1nr > "$sorted"

    awk -F '\t' -v count="$count" -v folder="$folder" '
        {
            total += $1; units++
            per_target[$2] += $1; per_target_units[$2]++
            if (count == 0 || NR <= count) {
                printf "%8.1f s  %-32s %s\n", $1 / 1000, $2, $3
                if ($3 ~ /^Unity\/unity_/) {
                    # The combined unit includes its sources by absolute path.
                    source = $3; sub(/\.o$/, "", source)
                    dir = $4; sub(/CMakeFiles\/[^\/]+\.dir\/.*$/, "", dir)
                    file = folder "/" dir "CMakeFiles/" $2 ".dir/" source
                    while ((getline line < file) > 0)
                        if (match(line, /#include "[^"]+"/))
                            printf "%12s %s\n", "", substr(line, RSTART + 10, RLENGTH - 11)
                    close(file)
                }
            }
        }
        END {
            print ""
            printf "per target (units, seconds):\n"
            for (target in per_target)
                printf "%8.1f s  %4d  %s\n", per_target[target] / 1000, per_target_units[target], target | "sort -k1,1nr"
            close("sort -k1,1nr")
            printf "%8.1f s  %4d  all steps listed\n", total / 1000, units
        }' "$sorted"
    echo
done
