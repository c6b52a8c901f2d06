# Shared helpers of the project's scripts. Source it; do not run it.

# Installs the named Debian packages that are not installed yet (apt-get, through sudo when not
# root). Runs 'apt-get update' once per script run, and only when something is missing.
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
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    if [ -z "${BIGDATA_APT_UPDATED:-}" ]; then
        "${sudo[@]}" apt-get update -qq
        export BIGDATA_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# What every build of the project needs.
BIGDATA_BASE_PACKAGES=(cmake ninja-build g++ pkg-config libtinyxml2-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev tzdata)

# Number of parallel jobs for builds and tests.
bigdata_jobs() { nproc 2>/dev/null || echo 2; }

# Installs the base packages and configures the release build tree (BIGDATA_BUILD_DIR, default
# build/release); sets `build` to its folder.
bigdata_release_tree() {
    ensure_packages "${BIGDATA_BASE_PACKAGES[@]}"
    build=${BIGDATA_BUILD_DIR:-build/release}
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}
