#!/usr/bin/env bash
# CI stage: builds the Debian packages of the release tree (one per install component), installs
# them with dpkg, builds examples/host against the installed package and runs it, then removes
# the packages again, also when a step fails. The Windows ZIP is made in 60-windows.sh, from its
# build tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_release_tree
ensure_packages dpkg-dev
cmake --build "$build" -j "$(bigdata_jobs)"

started=$SECONDS
work=$(mktemp -d)
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
packages=(bigdataovexwrapper bigdataovexwrapper-standins bigdataovexwrapper-tool)
config_dir=
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
cleanup() {
    local ours=()
    for package in "${packages[@]}"; do
        if installed "$package"; then ours+=("$package"); fi
    done
    # All at once: the packages depend on each other.
    [ ${#ours[@]} -eq 0 ] || "${sudo[@]}" dpkg -r "${ours[@]}" > /dev/null
    [ -n "$config_dir" ] && "${sudo[@]}" rm -rf "$config_dir"
    rm -rf "$work"
}
trap cleanup EXIT

for package in "${packages[@]}"; do
    if installed "$package"; then
        echo "$package is installed already; this stage would remove it"
        packages=()
        exit 1
    fi
done

(cd "$work" && cpack --config "$OLDPWD/$build/CPackConfig.cmake" -G DEB > cpack.log) ||
    { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 3 ] || { echo "expected 3 packages, found: ${debs[*]}"; exit 1; }
for deb in "${debs[@]}"; do
    echo "--- $(basename "$deb")"
    dpkg-deb --field "$deb" Package Version Depends
done
"${sudo[@]}" dpkg -i "${debs[@]}"

# The library reads its config folder beside itself; the package ships an example.
library=$(dpkg -L bigdataovexwrapper | grep -m 1 '/libBigdataOvexWrapper\.so\.[0-9]*$')
config_dir=$(dirname "$library")/config
[ -e "$config_dir" ] && { config_dir=; echo "$(dirname "$library")/config exists already"; exit 1; }
"${sudo[@]}" cp -r /usr/share/BigdataOvexWrapper/config "$config_dir"

pkg-config --cflags --libs BigdataOvexWrapper
cmake -S examples/host -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/host" -j "$(bigdata_jobs)"
"$work/host/example-host"
bigdata-host check > /dev/null
echo "packages stage passed in $((SECONDS - started)) s"
