#!/usr/bin/env bash
# Fuzz stage: builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for a bounded time from its seed corpus in fuzz/corpus/<target>/. Any crash,
# leak, timeout (an input slower than 10 s) or sanitizer report fails the stage; the input that
# caused it is kept as <build>/fuzz/artifacts/<target>-crash-... .
#
# BIGDATA_FUZZ_SECONDS: run time per target (default 45; five targets keep the stage under five
#   minutes on two cores, build included).
# BIGDATA_FUZZ_TARGETS: the targets to run (default all five).
# BIGDATA_FUZZ_BUILD_ROOT: folder for the build tree (default build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" "${BIGDATA_CLANG_PACKAGES[@]}"

root=${BIGDATA_FUZZ_BUILD_ROOT:-build}
build="$root/fuzz"
seconds=${BIGDATA_FUZZ_SECONDS:-45}
read -r -a targets <<< "${BIGDATA_FUZZ_TARGETS:-report_map_fuzzer catalogue_fuzzer json_message_fuzzer timestamp_fuzzer log_info_fuzzer}"

start=$SECONDS
cmake --preset fuzz -B "$build" > /dev/null
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata_fuzzers
echo "--- fuzz build done after $((SECONDS - start)) s"

dictionary() {
    case "$1" in
        report_map_fuzzer | catalogue_fuzzer) echo "-dict=fuzz/xml.dict" ;;
        json_message_fuzzer | log_info_fuzzer) echo "-dict=fuzz/json.dict" ;;
    esac
}

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
bigdata_symbolizer
mkdir -p "$build/artifacts" "$build/logs"
summary="$build/summary.txt"
: > "$summary"
failed=()
for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build tree; the seeds in the repository stay as
    # they are (copy a finding there by hand, as a regression case).
    work="$build/corpus/$target"
    log="$build/logs/$target.log"
    mkdir -p "$work"
    echo "--- $target: ${seconds} s"
    status=0
    "$build/bin/$target" $(dictionary "$target") -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$work" "fuzz/corpus/$target" > "$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$target ${runs:-?} executions in ${seconds} s, exit status $status" | tee -a "$summary"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        failed+=("$target")
    fi
done
echo "--- fuzz stage done after $((SECONDS - start)) s"
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found problems in: ${failed[*]}" >&2
    exit 1
fi
