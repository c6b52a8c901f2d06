#!/usr/bin/env bash
# CI stage: installs the build into a temporary prefix, builds examples/host against it with
# find_package(BigdataOvexWrapper 1) and runs it, compiles a host with the pkg-config file, runs
# the installed tool on the shipped example config, and checks that the development component
# holds the public headers but no stand-in control header, and that no installed target puts
# anything but include/ on a host's include path.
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

# The library reads its config folder beside itself; the package ships an example.
cp -r "$prefix/share/BigdataOvexWrapper/examples/config" "$libdir/"

cmake -S examples/host -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$work/host" -j "$(bigdata_jobs)"
"$work/host/example-host"

# Both configurations in one prefix: a Debug host of the release library alone takes the release
# library; with a Debug build of the library installed beside it (named with a d), each host
# configuration links its own. ($1: the host's configuration, $2: the library it must need.)
config_host() {
    cmake -S examples/host -B "$work/host-$1" -G Ninja -DCMAKE_BUILD_TYPE="$1" \
        -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$work/host-$1" -j "$(bigdata_jobs)" >/dev/null
    needed=$(readelf -d "$work/host-$1/example-host" | grep -o 'libBigdataOvexWrapperd\?\.so[.0-9]*')
    [ "$needed" = "$2" ] || { echo "a $1 host links $needed, not $2"; exit 1; }
    "$work/host-$1/example-host" >/dev/null
}
config_host Debug libBigdataOvexWrapper.so.1
cmake -S . -B "$build-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBIGDATA_BUILD_TESTS=OFF \
    -DBIGDATA_BUILD_TOOLS=OFF -DBIGDATA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build-debug" -j "$(bigdata_jobs)" --target BigdataOvexWrapper >/dev/null
for component in library development; do
    cmake --install "$build-debug" --prefix "$prefix" --component $component >/dev/null
done
config_host Debug libBigdataOvexWrapperd.so.1
config_host Release libBigdataOvexWrapper.so.1
config_host RelWithDebInfo libBigdataOvexWrapper.so.1
echo "install: Debug and release libraries in one prefix, each host configuration links its own"

# A host built with pkg-config alone.
cat > "$work/pc-host.cpp" <<'HOST'
#include <BigdataOvexWrapper/BigdataMapUtil.h>
int main() { return BigdataMapUtil::GetInstance().OvexIdFromBI("619001200") == -1 ? 0 : 1; }
HOST
# shellcheck disable=SC2046
g++ -std=c++17 "$work/pc-host.cpp" -o "$work/pc-host" -Wl,-rpath,"$libdir" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs BigdataOvexWrapper)
"$work/pc-host"

# The installed tool runs from its own folder and checks the same files the library reads.
"$prefix/bin/bigdata-host" check

# The development component: the public headers, no control headers of stand-ins.
cmake --install "$build" --prefix "$work/development" --component development > /dev/null
[ -e "$work/development/include/BigdataOvexWrapper/NuBiDataReportWrapper.h" ] || {
    echo "the development component lacks the public headers"; exit 1; }
if find "$work/development" -name '*Control.h' | grep .; then
    echo "the development component installs control headers"; exit 1
fi
# Hosts include <BigdataOvexWrapper/...>: no target offers a folder of bare header names.
if grep -h 'INTERFACE_INCLUDE_DIRECTORIES' "$libdir"/cmake/BigdataOvexWrapper/*.cmake |
    grep -v '"${_IMPORT_PREFIX}/include"$'; then
    echo "an installed target puts another folder on the include path"; exit 1
fi
echo "install stage passed"
