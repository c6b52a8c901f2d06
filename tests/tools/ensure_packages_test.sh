#!/usr/bin/env bash
# ensure_packages of scripts/lib.sh with sudo, id, dpkg-query and apt-get stubbed on PATH: as a
# user with sudo (whose stub drops the caller's environment, as sudo does) and as root, apt-get
# must see DEBIAN_FRONTEND=noninteractive, and the line naming the packages must come first.
set -euo pipefail
lib=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ensure-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
stub() { printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub id 'if [ "$1" = -u ]; then echo "$STUB_UID"; else exec /usr/bin/id "$@"; fi'
stub sudo 'echo "sudo $*" >> "$STUB_LOG"; exec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"'
stub dpkg-query 'case "$*" in *present*) echo "install ok installed";; esac'
stub apt-get 'echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*" >> "$STUB_LOG"'

failures=0
for uid in 1000 0; do
    log=$work/log.$uid
    : > "$log"
    out=$(STUB_UID=$uid STUB_LOG=$log PATH="$work/bin:$PATH" BIGDATA_APT_UPDATED= bash -c \
        'source "$1"; unset DEBIAN_FRONTEND; ensure_packages present missing-one missing-two' \
        _ "$lib")
    expect_sudo=$([ "$uid" -eq 0 ] && echo 0 || echo 2)
    problems=()
    [ "$(grep -c '^apt-get ' "$log")" -eq 2 ] || problems+=("apt-get not run twice (update, install)")
    grep '^apt-get ' "$log" | grep -qv 'DEBIAN_FRONTEND=noninteractive ' &&
        problems+=("apt-get ran without DEBIAN_FRONTEND=noninteractive")
    grep -q '^apt-get .* install .*missing-one missing-two$' "$log" ||
        problems+=("the install names not the missing packages")
    grep -q ' present' "$log" && problems+=("an installed package was installed again")
    [ "$(grep -c '^sudo ' "$log")" -eq "$expect_sudo" ] ||
        problems+=("sudo run $(grep -c '^sudo ' "$log") times, not $expect_sudo")
    [ "$(printf '%s\n' "$out" | head -n 1)" = \
        "Installing 2 Debian package(s) with $([ "$uid" -eq 0 ] || echo 'sudo ')apt-get: missing-one missing-two" ] ||
        problems+=("first line is not the one naming the packages: $out")
    if [ ${#problems[@]} -gt 0 ]; then
        failures=$((failures + 1))
        echo "uid $uid:"; printf '  %s\n' "${problems[@]}"; sed 's/^/  log: /' "$log"
    fi
done
[ "$failures" -eq 0 ] && echo "ensure_packages: non-interactive as root and through sudo"
exit "$failures"
