#!/usr/bin/env bash
# CI stage: builds the Debian packages of the release tree (cpack -G DEB, one package per install
# component), checks them with lintian, installs the runtime and -dev packages with dpkg, builds
# examples/host against /usr with CMake and a host with pkg-config, runs both with the installed
# config (/etc/BigdataOvexWrapper/config, which the library finds through <libdir>/config), and
# removes the packages again, also when a step fails. The Windows ZIPs are made in 60-windows.sh.
#
# lintian (-I -E --pedantic) must report no error and no warning; the informational tags it may
# leave are listed below with their reasons, which the stage prints beside each tag. lintian
# keeps its scratch files in the stage's own temporary folder, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

bigdata_release_tree
ensure_packages dpkg-dev lintian file
cmake --build "$build" -j "$(bigdata_jobs)"

started=$SECONDS
work=$(mktemp -d)
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# Every package the build makes, as cmake/Debian.cmake names them.
IFS=';' read -r -a packages <<< "$(bigdata_cache "$build" BIGDATA_DEBIAN_PACKAGES)"
[ ${#packages[@]} -gt 0 ] || { echo "no BIGDATA_DEBIAN_PACKAGES in $build/CMakeCache.txt"; exit 1; }
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
cleanup() {
    local ours=()
    for package in "${packages[@]}"; do
        if installed "$package"; then ours+=("$package"); fi
    done
    # All at once: the packages depend on each other. Purged, so that the conffiles go too.
    [ ${#ours[@]} -eq 0 ] || "${sudo[@]}" dpkg --purge "${ours[@]}" > /dev/null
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
debs=()
for package in "${packages[@]}"; do
    deb=("$work/${package}"_*.deb)
    [ -f "${deb[0]}" ] || { echo "cpack made no package $package"; ls "$work"; exit 1; }
    debs+=("${deb[0]}")
    echo "--- $(basename "${deb[0]}")"
    dpkg-deb --field "${deb[0]}" Package Version Section Depends
done
echo "packages built in $((SECONDS - started)) s"

linted=$SECONDS
# The informational tags that may stand, each for its reason.
declare -A reasons=(
    [binary-has-unneeded-section]="the compiler's identification (.comment), which strip keeps"
    [hardening-no-bindnow]="the project builds with its own flags, not with dpkg-buildflags' optional hardening (-z now)"
    [hardening-no-fortify-functions]="the project builds with its own flags, not with dpkg-buildflags' optional hardening (_FORTIFY_SOURCE)"
    [no-symbols-control-file]="the libraries have shlibs files; a symbols file of a C++ interface would list mangled names per architecture"
    [ldconfig-escape]="<libdir>/config links to /etc/BigdataOvexWrapper/config: the library reads config/ beside itself, and a Debian user edits files under /etc"
)
mkdir "$work/lintian-tmp"
# lintian warns when run as root; that line is its only output about itself.
TMPDIR=$work/lintian-tmp lintian -I -E --pedantic "${debs[@]}" 2>&1 |
    grep -v '^running with root privileges' > "$work/lintian.log" || true
if grep -E '^[EW]: ' "$work/lintian.log" > /dev/null; then
    cat "$work/lintian.log"
    echo "lintian reports errors or warnings (above)"; exit 1
fi
unlisted=()
while read -r count tag; do
    if [ -n "${reasons[$tag]:-}" ]; then
        echo "lintian I: $tag ($count): ${reasons[$tag]}"
    else
        unlisted+=("$tag")
    fi
done < <(sed -n 's/^I: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian.log" | sort | uniq -c)
if [ ${#unlisted[@]} -gt 0 ]; then
    cat "$work/lintian.log"
    echo "lintian tags without a reason in this stage: ${unlisted[*]}"; exit 1
fi
echo "lintian: no error or warning, in $((SECONDS - linted)) s"

"${sudo[@]}" dpkg -i "${debs[@]}" > /dev/null
library=$(dpkg -L libbigdataovexwrapper1 | grep -m 1 '/libBigdataOvexWrapper\.so\.[0-9]*$')
config=$(dirname "$library")/config
[ "$(readlink "$config")" = /etc/BigdataOvexWrapper/config ] ||
    { echo "$config does not link to /etc/BigdataOvexWrapper/config"; exit 1; }
dpkg-query -W -f='${Conffiles}\n' bigdataovexwrapper-config | grep bigdata_map.xml > /dev/null ||
    { echo "the installed config files are not conffiles"; exit 1; }

cmake -S examples/host -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/host" -j "$(bigdata_jobs)" > /dev/null
"$work/host/example-host"

# A host built with pkg-config alone, against the library package only.
cat > "$work/pc-host.cpp" <<'HOST'
#include <BigdataOvexWrapper/BigdataMapUtil.h>
#include <BigdataOvexWrapper/NuBiDataReportWrapper.h>
int main() {
    NuBiDataReportWrapper::GetInstance()->Init();
    return NuBiDataReportWrapper::GetInstance()->Report(619001200, {"1.0", "0"}) ? 0 : 1;
}
HOST
# shellcheck disable=SC2046
g++ -std=c++17 "$work/pc-host.cpp" -o "$work/pc-host" $(pkg-config --cflags --libs BigdataOvexWrapper)
# Report is true only for an event of the installed config's report map.
"$work/pc-host" || { echo "the pkg-config host reported nothing"; exit 1; }
bigdata-host check > /dev/null
echo "packages stage passed in $((SECONDS - started)) s"
