#!/usr/bin/env bash
# CI stage: builds everything for 64-bit Windows with the Microsoft C++ ABI (clang-cl, lld-link,
# Microsoft's STL from its sources, the sysroot of cmake/msvc) and runs the whole test suite under
# Wine, in a fresh Wine prefix started as the MinGW stage starts its own (its Abi.* cases build
# hosts with other runtime settings, which must fail with the library's message); then makes the
# SDK and development ZIPs of the build and tries them (scripts/windows-zips-check.sh: an example
# host built against the SDK ZIP alone, run under Wine with the development ZIP's stand-ins) and
# installs both configurations into one prefix (scripts/windows-configs-check.sh).
#
# Microsoft's STL comes from BIGDATA_MSVC_STL (default ../shared/vendor/microsoft-stl; in a clone
# of a local checkout that has none beside it, the one beside that checkout), tinyxml2 from
# BIGDATA_TINYXML2 (../shared/vendor/tinyxml2, likewise). Without either the stage fails in CI
# (CI=true) and is skipped elsewhere, with one line that says so. The steps are those of the MinGW
# stage (bigdata_windows_stage in scripts/lib.sh); checks of this stage alone would go in a
# function named in its call below.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_stage_vendor msvc BIGDATA_MSVC_STL microsoft-stl stl/inc/yvals_core.h \
    "Microsoft's STL sources"
stl=$vendor

ensure_packages "${BIGDATA_BASE_PACKAGES[@]}" "${BIGDATA_MSVC_PACKAGES[@]}"

build=${BIGDATA_MSVC_BUILD_DIR:-build/msvc}
# Configuring builds the sysroot (cmake/msvc) first, in $build/msvc-sysroot.
bigdata_windows_stage msvc msvc "$build" "" -DBIGDATA_MSVC_STL="$stl"
