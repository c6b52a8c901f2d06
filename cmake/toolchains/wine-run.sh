#!/bin/sh
# Runs a Windows program under Wine: wine-run.sh WINE PROGRAM ARGS... (the toolchain's
# CMAKE_CROSSCOMPILING_EMULATOR, for test discovery and CTest).
#
# When the program's start brings up the wine server, the server inherits the program's standard
# handles and holds them open for as long as it lives, so a reader of the program's output pipe
# (CMake's test discovery, CTest) would wait for the server rather than the program. The output
# therefore goes to files first and is passed on once the program has ended.
wine=$1
shift
: "${WINEDEBUG:=-all}"
export WINEDEBUG
dir=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
"$wine" "$@" >"$dir/out" 2>"$dir/err"
status=$?
cat "$dir/out"
cat "$dir/err" >&2
rm -rf "$dir"
exit $status
