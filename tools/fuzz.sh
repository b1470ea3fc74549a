#!/usr/bin/env bash
# Builds the logic's fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then fuzzes each target for a
# short, bounded time starting from its seed corpus in fuzz/corpus/. Fails on
# the first crash, leak, sanitizer report or broken property; the input that
# caused it is saved in build-fuzz/artifacts/.
#
#   bash tools/fuzz.sh                   20 seconds per target (about 3 minutes)
#   bash tools/fuzz.sh 1800              a longer run: 30 minutes per target
#   bash tools/fuzz.sh 600 fuzz_window   one target only
#
# New inputs found go to build-fuzz/corpus/<target>/, not into the repository;
# copy an interesting one into fuzz/corpus/<target>/ to keep it as a seed.
# A saved crash input replays with: build-fuzz/tests/fuzz/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(fuzz_timetext fuzz_readinteger fuzz_splititems fuzz_window fuzz_csv fuzz_xlsx fuzz_ods fuzz_csvsheet)
fi

bash tools/install-deps.sh

cmake --preset fuzz
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "== $target: ${seconds}s"
    # The workbook readers' own bounds: each input read or refused in a few
    # seconds, and no single allocation past 64 MiB (the targets check the
    # peak of each reading's heap themselves: the process's memory, which
    # -rss_limit_mb bounds, holds the corpus and the sanitizer's quarantine).
    limits=(-timeout=10 -rss_limit_mb=2048)
    case "$target" in
        fuzz_xlsx | fuzz_ods | fuzz_csvsheet) limits=(-timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=64) ;;
    esac
    "build-fuzz/tests/fuzz/$target" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
        -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$target-" 2> "build-fuzz/$target.log" \
        || { tail -n 60 "build-fuzz/$target.log"; echo "$target: FAILED, input saved in build-fuzz/artifacts/"; exit 1; }
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "build-fuzz/$target.log" || true
done
echo "fuzzing passed: ${targets[*]}"
