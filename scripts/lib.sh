# Shared helpers of the project's scripts. Source it; do not run it.

# Installs the named Debian packages that are not installed yet (apt-get, through sudo when not
# root). Runs 'apt-get update' once per script run, and only when something is missing. Waits up
# to ten minutes for another apt or dpkg run to release the package database.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "ensure_packages: ${missing[*]} missing; run as root or install sudo" >&2
            return 1
        }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    if [ -z "${BIGDATA_APT_UPDATED:-}" ]; then
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
        export BIGDATA_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends \
        "${missing[@]}"
}

# What every build of the project needs.
BIGDATA_BASE_PACKAGES=(cmake ninja-build g++ pkg-config libtinyxml2-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev tzdata)

# What the clang-instrumented stages (sanitizers, fuzzing) need beyond the base: clang 14 with its
# runtimes, its llvm-symbolizer (in llvm-14) and glibc's detached debug symbols, without which
# the frames of glibc's internal functions have no names.
BIGDATA_CLANG_PACKAGES=(clang libclang-rt-14-dev llvm-14 libc6-dbg binutils)

# Hands llvm-14's llvm-symbolizer to the sanitizer runtimes (ASAN_SYMBOLIZER_PATH, and
# external_symbolizer_path appended to ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS, so call it
# after setting them): clang 14's runtimes look for an unversioned llvm-symbolizer on PATH, which
# Debian installs only with the llvm package. With a FUNCTION of glibc, also checks that the
# symbolizer names it from glibc's debug symbols, and fails otherwise: suppressions match frames
# by function name, and a frame without one matches none.
bigdata_symbolizer() {
    local symbolizer
    symbolizer=$(dpkg -L llvm-14 2>/dev/null | grep -m 1 '/bin/llvm-symbolizer$' || true)
    if [ ! -x "$symbolizer" ]; then
        echo "llvm-symbolizer of llvm-14 not found: sanitizer reports would name no function" >&2
        return 1
    fi
    export ASAN_SYMBOLIZER_PATH=$symbolizer
    local var
    for var in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
        export "$var=${!var:+${!var}:}external_symbolizer_path=$symbolizer"
    done
    [ $# -eq 0 ] && return 0

    local name=$1 libc id debug address named=
    libc=$(dpkg -L libc6 | grep -m 1 '/libc\.so\.6$' || true)
    id=$(readelf -n "$libc" 2>/dev/null | sed -n 's/^ *Build ID: *//p' || true)
    debug=/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    address=$(nm "$debug" 2>/dev/null | awk -v f="$name" '$3 == f { print $1; exit }' || true)
    if [ -n "$address" ]; then
        named=$("$symbolizer" --obj="$libc" "0x$address" | head -n 1 || true)
    fi
    if [ "$named" != "$name" ]; then
        echo "$symbolizer cannot name glibc's $name (debug symbols: $debug, package" \
            "libc6-dbg): the sanitizer suppressions that match it could not apply" >&2
        return 1
    fi
    echo "symbolizer: $symbolizer, names glibc's $name"
}

# A locale whose decimal point is a comma (de_DE.UTF-8), for the tests that check number texts do
# not follow the locale: made with localedef from Debian's locales package when missing.
bigdata_comma_locale() {
    ensure_packages locales
    locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

# Number of parallel jobs for builds and tests: BIGDATA_JOBS, else one per core.
bigdata_jobs() { echo "${BIGDATA_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Installs the base packages and configures the release build tree (BIGDATA_BUILD_DIR, default
# build/release); sets `build` to its folder.
bigdata_release_tree() {
    ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"
    build=${BIGDATA_BUILD_DIR:-build/release}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Prints, after a ctest run in the build folder $1, each skipped test with the reason it gave
# (GTEST_SKIP() << reason), which ctest's own output leaves out.
bigdata_skip_reasons() {
    local log=$1/Testing/Temporary/LastTest.log
    [ -f "$log" ] || return 0
    awk '
        /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
        /: Skipped$/ { grab = 1; next }
        /^\[  SKIPPED \]/ { grab = 0 }
        grab && NF { print "skipped " name ": " $0 }
    ' "$log"
}
