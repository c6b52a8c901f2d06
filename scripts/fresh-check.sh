#!/usr/bin/env bash
# Runs the README's two commands, scripts/run-example.sh and then scripts/test.sh, as a new user
# would on a fresh Debian 12 machine: as root in a bare root made for the purpose in a temporary
# folder (debootstrap --variant=minbase bookworm from this machine's mirror, with this machine's
# apt sources), on a clone of this repository at its HEAD commit (uncommitted changes are not
# part of it). Prints one line per command with its result and time; each command's output goes
# to a log in BIGDATA_FRESH_LOG_DIR (default build/fresh-check). Exit status non-zero when a
# command fails. BIGDATA_JOBS, when set, is handed on (the number of parallel jobs).
#
# Run it whenever a change touches what is installed or how the stages start. It takes the whole
# CI's time plus every package install, and needs root (debootstrap, mount, chroot). The commands
# run in a mount namespace of their own, so that no mount outlives it; on any exit (Ctrl-C too)
# the processes left in the root are ended and the temporary folder is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-check.sh must run as root (debootstrap, mount, chroot)" >&2
    exit 1
fi
ensure_packages debootstrap debian-archive-keyring git mount util-linux

project=$PWD
commit=$(git rev-parse HEAD)
logs=$(mkdir -p "${BIGDATA_FRESH_LOG_DIR:-build/fresh-check}" && cd "${BIGDATA_FRESH_LOG_DIR:-build/fresh-check}" && pwd)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "fresh-check: uncommitted changes are not checked; the clone is at $commit"

# The first mirror that this machine's apt sources name for bookworm, in one-line (.list) or
# deb822 (.sources) form.
bookworm_mirror() {
    local lists=() stanzas=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && lists+=("$file")
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && stanzas+=("$file")
    done
    {
        [ ${#lists[@]} -eq 0 ] ||
            awk '$1 == "deb" { sub(/\[[^]]*\]/, ""); if ($3 == "bookworm") print $2 }' "${lists[@]}"
        [ ${#stanzas[@]} -eq 0 ] || awk '
            BEGIN { RS = "" }
            {
                types = uris = suites = ""; enabled = "yes"
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    line = lines[i]
                    if (sub(/^Types:[ \t]*/, "", line)) types = line
                    else if (sub(/^URIs:[ \t]*/, "", line)) uris = line
                    else if (sub(/^Suites:[ \t]*/, "", line)) suites = line
                    else if (sub(/^Enabled:[ \t]*/, "", line)) enabled = line
                }
                if (enabled != "no" && (" " types " ") ~ / deb / && (" " suites " ") ~ / bookworm /) {
                    split(uris, first, " ")
                    print first[1]
                }
            }' "${stanzas[@]}"
    } | head -n 1
}

# Copies this machine's apt sources, and the keyrings they name, into the root at $1.
copy_apt_sources() {
    local root=$1 file key
    rm -f "$root/etc/apt/sources.list"
    [ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
        /etc/apt/trusted.gpg.d/*; do
        [ -f "$file" ] && cp "$file" "$root$file"
    done
    for key in $(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -oE '(Signed-By:[ \t]*|signed-by=)/[^] \t]+' | sed -E 's/^[^/]*//' | sort -u); do
        if [ -f "$key" ] && [ ! -e "$root$key" ]; then
            mkdir -p "$(dirname "$root$key")"
            cp "$key" "$root$key"
        fi
    done
}

# Ends, by process id, every process whose root is the folder $1.
end_processes_in() {
    local root=$1 link pid
    for link in /proc/[0-9]*/root; do
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] || continue
        pid=${link#/proc/}
        pid=${pid%/root}
        kill -KILL "$pid" 2>/dev/null || true
    done
}

# Unmounts, in the mount namespace, what run_in_namespace mounted into the root at $1, and the
# root's own bind mount last.
unmount_all() {
    local root=$1 target
    end_processes_in "$root"
    for target in dev/shm dev/pts dev sys proc; do
        if findmnt --mountpoint "$root/$target" >/dev/null; then
            umount -R "$root/$target" || umount -R -l "$root/$target"
        fi
    done
    if findmnt --mountpoint "$root" >/dev/null; then
        umount -R "$root" || umount -R -l "$root"
    fi
}

# Runs inside the private mount namespace: mounts what the stages need into the root at $1, runs
# each command there and prints its line; unmounts on any way out.
run_in_namespace() {
    local root=$1 checkout=$2 logs=$3
    # The trap runs when the shell exits, after this function's locals are gone.
    trap "unmount_all '$root'" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    # The root a mount of its own, as a machine's / is: a test that makes its own mount namespace
    # private ("/" with MS_PRIVATE) needs / to be a mount point.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    # Wine keeps its shared memory in /dev/shm.
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

    # Nothing of this environment reaches the commands but the number of jobs, when set.
    local jobs=${BIGDATA_JOBS:+BIGDATA_JOBS=$BIGDATA_JOBS}
    local failed=0 command name started status
    for command in scripts/run-example.sh scripts/test.sh; do
        name=$(basename "$command" .sh)
        started=$SECONDS
        status=0
        chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" ${jobs:+"$jobs"} \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            /bin/bash -c 'cd "$1" && "$2"' fresh "$checkout" "$command" \
            >"$logs/$name.log" 2>&1 </dev/null || status=$?
        if [ "$status" -eq 0 ]; then
            echo "$command: passed in $((SECONDS - started)) s"
        else
            echo "$command: FAILED (exit status $status) after $((SECONDS - started)) s;" \
                "the end of $logs/$name.log:"
            tail -n 40 "$logs/$name.log" | sed 's/^/    /'
            failed=1
        fi
    done
    return "$failed"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/bigdata-fresh.XXXXXX")
root=$work/root
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    [ "$status" -lt 128 ] || echo "fresh-check: interrupted; removing $work"
    end_processes_in "$root"
    # Every mount lives in a namespace that has ended with its processes; should one show here all
    # the same, it is unmounted, and the folder stays rather than be removed through it.
    local target
    for target in $(findmnt -rn -o TARGET | grep -F "$work/" | sort -r); do
        umount -R "$target" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -qF "$work/"; then
        echo "fresh-check: mounts are left under $work; it is not removed:" >&2
        findmnt -rn -o TARGET | grep -F "$work/" >&2
        exit 1
    fi
    rm -rf --one-file-system "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mirror=$(bookworm_mirror || true)
if [ -z "$mirror" ]; then
    echo "fresh-check: this machine's apt sources (/etc/apt/sources.list, sources.list.d/) name" \
        "no enabled \"deb\" source for bookworm; debootstrap needs one as its mirror" >&2
    exit 1
fi
started=$SECONDS
if ! unshare --mount --propagation private debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1; then
    echo "debootstrap: FAILED; the end of $logs/debootstrap.log:"
    tail -n 20 "$logs/debootstrap.log" | sed 's/^/    /'
    exit 1
fi
copy_apt_sources "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "debootstrap --variant=minbase bookworm from $mirror: done in $((SECONDS - started)) s"

checkout=/root/BigdataOvexWrapper
git clone --quiet --no-checkout "$project" "$root$checkout"
git -C "$root$checkout" checkout --quiet --detach "$commit"
echo "clone at $commit"
# The shared folder beside the project (Microsoft's STL for the Microsoft-ABI stage, ...), where
# the stages look for it: ../shared from the clone.
if [ -d "$project/../shared" ]; then
    cp -a "$project/../shared" "$root$(dirname "$checkout")/shared"
    echo "shared folder copied from $(cd "$project/.." && pwd)/shared"
fi

export -f end_processes_in unmount_all run_in_namespace
unshare --mount --propagation private \
    bash -c 'set -euo pipefail; run_in_namespace "$@"' fresh "$root" "$checkout" "$logs"
