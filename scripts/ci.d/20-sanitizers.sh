#!/usr/bin/env bash
# Sanitizer stage: the whole test suite built with clang -O1 under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the test executables that start threads (the target
# bigdata_concurrency_tests: the reload storm and the threaded unit tests) under ThreadSanitizer. Any sanitizer report stops its test with a failure, and so this stage.
#
# BIGDATA_SANITIZER_BUILD_ROOT: folder for the two build trees (default build/).
# BIGDATA_STORM_SECONDS: length of the reload storm in both runs (default 20).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

# setarch (below) is in util-linux.
ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" "${BIGDATA_CLANG_PACKAGES[@]}" util-linux

root=${BIGDATA_SANITIZER_BUILD_ROOT:-build}
jobs=$(bigdata_jobs)
export BIGDATA_STORM_SECONDS=${BIGDATA_STORM_SECONDS:-20}
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/reliability/tsan.supp"
# tsan.supp names a function of glibc: without its name in the reports, nothing is suppressed.
bigdata_symbolizer tzset_internal

start=$SECONDS
echo "--- AddressSanitizer + UndefinedBehaviorSanitizer: build"
cmake --preset asan -B "$root/asan" > /dev/null
cmake --build "$root/asan" -j "$jobs"
echo "--- AddressSanitizer + UndefinedBehaviorSanitizer: whole suite"
(cd "$root/asan" && ctest -j "$jobs" --output-on-failure)
bigdata_skip_reasons "$root/asan"
grep -h '^storm:' "$root/asan/Testing/Temporary/LastTest.log" || true
echo "--- ASan + UBSan done after $((SECONDS - start)) s"

echo "--- ThreadSanitizer: build the concurrency tests"
cmake --preset tsan -B "$root/tsan" > /dev/null
cmake --build "$root/tsan" -j "$jobs" --target bigdata_concurrency_tests
echo "--- ThreadSanitizer: every test of the executables built"
# ThreadSanitizer of clang 14 cannot map its shadow memory when the kernel randomises more than
# 28 bits of the address space; the tests then run with address randomisation off.
run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then
    run=(setarch "$(uname -m)" -R)
fi
# Executables outside bigdata_concurrency_tests are not built; CTest names them <target>_NOT_BUILT.
(cd "$root/tsan" && "${run[@]}" ctest -E '_NOT_BUILT$' -j "$jobs" --output-on-failure)
bigdata_skip_reasons "$root/tsan"
grep -h '^storm:' "$root/tsan/Testing/Temporary/LastTest.log" || true
echo "--- sanitizer stage done after $((SECONDS - start)) s"
