#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh WINE PROGRAM ARGS... (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR, for test discovery and CTest).
#
# When the program's start brings up the wine server, the server inherits the program's standard
# handles and holds them open for as long as it lives, so a reader of the program's output pipe
# (CMake's test discovery, CTest) would wait for the server rather than the program. The output
# therefore goes to files first and is passed on once the program has ended.
#
# A program that fails without having printed anything gets a line on standard error with its
# exit status (or the signal that ended the Wine process) and whether Wine printed anything, so
# that no failure is ever reported without a word.
#
# When Wine itself fails to start, before any of the program has run, and says so in one of the
# messages it prints for that, the program is started once more. The retry is announced on
# standard error and, when BIGDATA_WINE_RUN_LOG names a file, added to it, so that a run which
# needed one can be told from one which did not. A program that ran and failed is never run a
# second time.
#
# Wine's crash debugger is switched off (winedbg.exe disabled in WINEDLLOVERRIDES): when it answers
# an unhandled exception, the crashed program often exits with status 0 (a third of the runs of a
# program that dies of an access violation, measured); without it, always with the exception's
# code (0xC0000005 reaches us as 5).
#
# A GoogleTest program started for one test case (an argument --gtest_filter=..., as CTest starts
# them) is judged by its own result as well as by its exit status: it writes its XML result into
# this script's folder, and passes only with exit status 0, a result that counts at least one test
# and no failure or error. So a test that crashed, exited before GoogleTest had finished or ran no
# test fails, whatever the exit status said; the reason is given on standard error in a line that
# starts "wine-run.sh: FAILED".
wine=$1
shift
: "${WINEDEBUG:=-all}"
export WINEDEBUG
case ";${WINEDLLOVERRIDES:-};" in
    *";winedbg.exe=d;"*) ;;
    *) WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d" ;;
esac
export WINEDLLOVERRIDES
dir=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1

gtest_case=
for arg in "$@"; do
    case $arg in
        --gtest_filter=*) gtest_case=${arg#--gtest_filter=} ;;
        --gtest_list_tests) gtest_case= && break ;;
    esac
done
# Wine's drive Z: is the root of the build machine's file system.
result=
if [ -n "$gtest_case" ]; then
    result=$dir/result.xml
    set -- "$@" "--gtest_output=xml:Z:$result"
fi

run() {
    rm -f "$result"
    "$wine" "$@" >"$dir/out" 2>"$dir/err"
    status=$?
}

# The GoogleTest result's count named $1 ("tests", "failures", "errors"); empty without one.
count() { sed -n "s/^<testsuites[^>]* $1=\"\([0-9]*\)\".*/\1/p" "$result" 2>/dev/null | head -n 1; }

# Wine's own words for a start that never reached the program: the client could not talk to the
# wine server before its first thread existed ("wine client error:0:"), the Windows side of the
# process could not be loaded, or Debian's record of the server's folder was caught half-written
# (Debian's Wine then removes it and asks for the command to be run again).
startup_failure() {
    [ "$status" -ne 0 ] && [ ! -s "$dir/out" ] &&
        grep -m 1 -E '^wine client error:0: |^wine: could not load kernel32\.dll|^wine: fixed a temporary directory error' \
            "$dir/err"
}

run "$@"
if failure=$(startup_failure); then
    note="wine-run.sh: Wine failed to start $1 (exit status $status: $failure); starting it once more"
    echo "$note" >&2
    [ -z "${BIGDATA_WINE_RUN_LOG:-}" ] || echo "$note" >>"$BIGDATA_WINE_RUN_LOG"
    run "$@"
fi

cat "$dir/out"
cat "$dir/err" >&2
if [ "$status" -ne 0 ] && [ ! -s "$dir/out" ]; then
    # The shell reports a process ended by signal N as 128 + N. Windows exit codes reach us
    # modulo 256, so the status alone cannot tell the two apart; both readings are given.
    how="exit status $status"
    if [ "$status" -gt 128 ] && name=$(kill -l "$status" 2>/dev/null); then
        how="$how (signal $((status - 128)), SIG$name, if Wine was killed)"
    fi
    if [ -s "$dir/err" ]; then
        echo "wine-run.sh: $1 ended with $how and no output; Wine printed the above" >&2
    else
        echo "wine-run.sh: $1 ended with $how and no output; Wine printed nothing" >&2
    fi
fi
if [ -n "$result" ]; then
    verdict=
    if [ "$status" -ne 0 ]; then
        verdict="exit status $status"
    elif [ ! -s "$result" ]; then
        verdict="exit status 0 but no GoogleTest result: it ended before its tests did"
    elif [ "$(count tests)" = "" ] || [ "$(count tests)" -eq 0 ]; then
        verdict="it ran no test"
    elif [ "$(count failures)" != 0 ] || [ "$(count errors)" != 0 ]; then
        verdict="$(count failures) failures, $(count errors) errors in its result"
    fi
    if [ -n "$verdict" ]; then
        echo "wine-run.sh: FAILED $1 ($gtest_case): $verdict" >&2
        [ "$status" -ne 0 ] || status=1
    fi
fi
rm -rf "$dir"
exit $status
