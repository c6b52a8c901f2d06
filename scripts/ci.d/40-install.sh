#!/usr/bin/env bash
# CI stage: installs the build into a temporary prefix, builds examples/host against it with
# find_package(BigdataOvexWrapper) and runs it, then runs the installed tool on the example config.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_release_tree
cmake --build "$build" -j "$(bigdata_jobs)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix"
libdir=$(dirname "$(find "$prefix" -name 'libBigdataOvexWrapper.so.*' -type f | head -n 1)")
[ -d "$libdir" ] || { echo "the installed library is missing"; exit 1; }

# The library reads its config folder beside itself.
mkdir -p "$libdir/config"
cp examples/config/bigdata_map.xml examples/config/bigdata_event_id.xml "$libdir/config/"

cmake -S examples/host -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$work/host" -j "$(bigdata_jobs)"
"$work/host/example-host"

# The installed tool runs from its own folder and checks the same files the library reads.
"$prefix/bin/bigdata-host" check
echo "install stage passed"
