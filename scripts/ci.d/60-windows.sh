#!/usr/bin/env bash
# CI stage: cross-builds everything for 64-bit Windows with MinGW-w64 and runs the whole test
# suite under Wine, in a fresh Wine prefix in a temporary folder, then makes the SDK and
# development ZIPs of the build and tries them (scripts/windows-zips-check.sh) and installs both
# configurations into one prefix (scripts/windows-configs-check.sh). Fails on any failing test.
# The steps are those of the Microsoft-ABI stage (bigdata_windows_stage in scripts/lib.sh).
#
# tinyxml2 comes from BIGDATA_TINYXML2 (default ../shared/vendor/tinyxml2); without it the stage
# fails in CI (CI=true) and is skipped elsewhere, with one line that says so.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" g++-mingw-w64-x86-64-posix "${BIGDATA_WINE_PACKAGES[@]}" \
    googletest

build=${BIGDATA_WINDOWS_BUILD_DIR:-build/windows}
bigdata_windows_stage windows windows "$build" ""
