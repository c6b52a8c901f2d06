# Shared helpers of the project's scripts. Source it; do not run it.

# Installs the named Debian packages that are not installed yet (apt-get, through sudo when not
# root), after one line that names them. Runs 'apt-get update' once per script run, and only when
# something is missing. Waits up to ten minutes for another apt or dpkg run to release the package
# database. apt never asks a question: DEBIAN_FRONTEND is set by `env` after sudo, which would
# otherwise drop it with the rest of the caller's environment.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    local how="apt-get"
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "ensure_packages: ${missing[*]} missing; run as root or install sudo" >&2
            return 1
        }
        apt=(sudo "${apt[@]}")
        how="sudo apt-get"
    fi
    echo "Installing ${#missing[@]} Debian package(s) with $how: ${missing[*]}"
    if [ -z "${BIGDATA_APT_UPDATED:-}" ]; then
        "${apt[@]}" update -qq
        export BIGDATA_APT_UPDATED=1
    fi
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build of the project needs.
BIGDATA_BASE_PACKAGES=(cmake ninja-build g++ pkg-config libtinyxml2-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev tzdata)

# What the clang-instrumented stages (sanitizers, fuzzing) need beyond the base: clang 14 with its
# runtimes, its llvm-symbolizer (in llvm-14) and glibc's detached debug symbols, without which
# the frames of glibc's internal functions have no names.
BIGDATA_CLANG_PACKAGES=(clang libclang-rt-14-dev llvm-14 libc6-dbg binutils)

# Wine for the Windows stages' test programs: the 64-bit Wine with its runtime DLLs, and its
# preloader. Without the preloader (only recommended, and the installs here take no
# recommendations) nothing reserves the fixed addresses Windows processes need before the system's
# loader maps its own things, so now and then address randomisation takes one of them and Wine
# ends the program before it starts, with exit status 1 and, under WINEDEBUG=-all, no word
# ("failed to map the shared user data": about one suite run in fifteen under load).
BIGDATA_WINE_PACKAGES=(wine64 wine64-preloader)

# What the Microsoft-ABI build needs beyond the base: clang-cl and lld-link (clang 19), the LLVM
# tools that make its libraries and resources, Wine's C runtime and Windows headers, Wine, and
# GoogleTest's sources.
BIGDATA_MSVC_PACKAGES=(clang-19 lld-19 llvm-19 libwine-dev "${BIGDATA_WINE_PACKAGES[@]}" googletest)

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
# The value of the setting $2 in the CMake cache of the build folder $1.
bigdata_cache() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

bigdata_jobs() { echo "${BIGDATA_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Installs the base packages and configures the release build tree (BIGDATA_BUILD_DIR, default
# build/release); sets `build` to its folder.
bigdata_release_tree() {
    ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"
    build=${BIGDATA_BUILD_DIR:-build/release}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Starts Wine for a stage's test programs: makes the stage's temporary folder `work` (named after
# $1), which the exit trap removes after stopping the Wine server; sets `wine` and `wineserver`
# (Debian's wine64 launcher and server); exports a fresh prefix in `work` and Wine's settings; and
# boots the prefix in the background: `wait "$bigdata_wine_boot"` before the first program runs.
# bigdata_wine_logs then prints what Wine said.
bigdata_wine_start() {
    wine=$(dpkg -L wine64 | grep -m 1 '/wine64$' || true)
    wineserver=$(dpkg -L wine64 | grep -m 1 '/wineserver64$' || true)
    [ -x "$wine" ] && [ -x "$wineserver" ] || { echo "wine64 launcher not found"; return 1; }
    # The launcher starts its preloader beside it when there is one (BIGDATA_WINE_PACKAGES).
    [ -x "$(dirname "$wine")/wine64-preloader" ] ||
        { echo "wine64-preloader not found beside $wine (package wine64-preloader)"; return 1; }
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    bigdata_wine_work=$work
    trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
    # Everything temporary of the stage in `work`, which the trap removes: Debian's Wine keeps
    # its server's socket folder in TMPDIR (a wine-XXXXXX folder that outlives the server), and
    # wine-run.sh and the ZIP check their files.
    mkdir "$work/tmp"
    export TMPDIR=$work/tmp
    export WINEPREFIX=$bigdata_wine_work/prefix WINEARCH=win64 WINEDEBUG=-all
    # Wine names files in the locale's character set; the tests' non-ASCII folder names need
    # UTF-8, whatever locale the stage starts in.
    export LC_ALL=C.UTF-8
    # No Mono or Gecko: nothing here needs them, and the prefix must not try to fetch them. No
    # crash debugger: when it answers a crash, the program often exits with status 0.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # wine-run.sh notes here each program it started again after Wine failed to start it.
    export BIGDATA_WINE_RUN_LOG=$bigdata_wine_work/wine-run.log
    # The prefix is made by one boot, which runs as soon as the first program starts in the new
    # prefix, and is left to settle: a "wineboot --init" of its own would boot it a second time,
    # with a second service manager beside the first. When every program of that boot has ended,
    # the server writes the registry and exits, and "wineserver -w" returns. Only then does the
    # server for the rest of the stage start, kept alive throughout ("-p") rather than one per
    # burst of test programs; its session starts once, with the first program. This all runs
    # while CMake configures and the libraries compile.
    # Each step that fails says which it was, with its exit status and time, in wineboot.log
    # (the wait for the boot allows five minutes: on two busy cores the boot shares them with the
    # compiler).
    mkdir -p "$WINEPREFIX"
    bigdata_wine_step() {
        local log=$bigdata_wine_work/$1 started=$SECONDS status=0
        shift
        "$@" >>"$log" 2>&1 || status=$?
        [ "$status" -eq 0 ] ||
            echo "boot step failed after $((SECONDS - started)) s, exit status $status: $*" \
                >>"$bigdata_wine_work/wineboot.log"
        return "$status"
    }
    {
        bigdata_wine_step wineboot.log "$wine" cmd.exe /c exit &&
            bigdata_wine_step wineboot.log timeout 300 "$wineserver" -w &&
            bigdata_wine_step wineserver.log "$wineserver" -p &&
            bigdata_wine_step wineboot.log "$wine" cmd.exe /c exit
    } &
    bigdata_wine_boot=$!
}

# What Wine printed at start-up, what its server printed and the programs wine-run.sh started
# again: a failure under Wine shows them.
bigdata_wine_logs() {
    local log
    for log in wineboot wineserver wine-run; do
        [ -s "$bigdata_wine_work/$log.log" ] && { echo "--- $log.log"; cat "$bigdata_wine_work/$log.log"; }
    done
    return 0
}

# Lists the programs that wine-run.sh started again after Wine failed to start them, if any.
bigdata_wine_restarts() {
    if [ -s "$BIGDATA_WINE_RUN_LOG" ]; then
        echo "programs started again after Wine failed to start them:"
        cat "$BIGDATA_WINE_RUN_LOG"
    fi
}

# Finds the vendored sources SUBDIR for a stage: the folder that the variable VAR names when set,
# else ../shared/vendor/SUBDIR beside the checkout (in a clone of a local checkout that has none
# beside it, the one beside that checkout). Sets `vendor` to it when FILE is in it. Otherwise the
# stage fails in CI (CI=true) and is skipped elsewhere, with one line that says so:
# bigdata_stage_vendor STAGE VAR SUBDIR FILE WHAT.
bigdata_stage_vendor() {
    local stage=$1 var=$2 sub=$3 file=$4 what=$5 origin
    vendor=${!var:-$(cd .. && pwd)/shared/vendor/$sub}
    origin=$(git remote get-url origin 2>/dev/null || true)
    if [ -z "${!var:-}" ] && [ ! -f "$vendor/$file" ] && [ -d "$origin" ]; then
        vendor=$(cd "$origin/.." && pwd)/shared/vendor/$sub
    fi
    [ -f "$vendor/$file" ] && return 0
    if [ "${CI:-}" = true ]; then
        echo "$stage stage: $what not found in $vendor ($var)" >&2
        exit 1
    fi
    echo "$stage stage SKIPPED: $what not found in $vendor (set $var)"
    exit 0
}

# What both Windows stages do: bigdata_windows_stage NAME PRESET BUILD CHECKS [CMAKE_ARGS...].
# Starts Wine (bigdata_wine_start, folder bigdata-NAME), configures the preset in BUILD with
# tinyxml2's sources (bigdata_stage_vendor) and CMAKE_ARGS, builds, runs the whole suite under Wine
# and prints the skip reasons, requires that the test runner's own check ran (tests/runner: planted
# faults that must fail through wine-run.sh), calls the function CHECKS (the stage's own checks;
# none for "") with BUILD, then makes and tries the ZIPs (scripts/windows-zips-check.sh) and
# installs both configurations into one prefix (scripts/windows-configs-check.sh). Prints
# the time of each step, and what Wine said when a step fails. Exits on failure.
bigdata_windows_stage() {
    local name=$1 preset=$2 build=$3 checks=$4
    shift 4
    local started=$SECONDS tinyxml2 tested zips runner
    bigdata_stage_vendor "$name" BIGDATA_TINYXML2 tinyxml2 tinyxml2.cpp "tinyxml2's sources"
    tinyxml2=$vendor
    bigdata_wine_start "bigdata-$name"

    # The README's steps: the preset, then a build, then (below) cpack -G ZIP in the build folder.
    cmake --preset "$preset" -B "$build" -DBIGDATA_WINE="$wine" -DBIGDATA_TINYXML2="$tinyxml2" "$@"
    cmake --build "$build" -j "$(bigdata_jobs)" --target BigdataOvexWrapper bigdata_test_support
    # Test discovery runs each test program under Wine, so the prefix must be ready from here on.
    wait "$bigdata_wine_boot" || { bigdata_wine_logs; echo "wine prefix creation failed"; exit 1; }
    cmake --build "$build" -j "$(bigdata_jobs)" || { bigdata_wine_logs; exit 1; }
    echo "$name build: $((SECONDS - started)) s"

    tested=$SECONDS
    (cd "$build" && ctest -j "$(bigdata_jobs)" --output-on-failure) || { bigdata_wine_logs; exit 1; }
    bigdata_skip_reasons "$build"
    runner=$(cd "$build" && ctest -N -L '^runner$' | sed -n 's/^Total Tests: //p')
    if [ "${runner:-0}" -lt 5 ]; then
        echo "$name stage: the test runner's own check (tests/runner) has ${runner:-no} tests, not 5"
        exit 1
    fi
    echo "$name test runner: a planted crash (in a test's body, in a thread of its own), an early" \
        "exit with status 0 and a run of no test each failed through wine-run.sh, as required"
    echo "$name tests: $((SECONDS - tested)) s"
    bigdata_wine_restarts

    if [ -n "$checks" ]; then
        "$checks" "$build" || { bigdata_wine_logs; exit 1; }
    fi

    # The two ZIPs, unpacked and tried as a host team would (an example host built against the SDK
    # ZIP alone, run under Wine with the development ZIP's stand-ins).
    zips=$SECONDS
    BIGDATA_WINE=$wine scripts/windows-zips-check.sh "$build" || { bigdata_wine_logs; exit 1; }
    echo "$name ZIPs: $((SECONDS - zips)) s"
    # Both configurations in one prefix, each host configuration with its own DLL.
    scripts/windows-configs-check.sh "$build"
    echo "$name stage passed in $((SECONDS - started)) s"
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
