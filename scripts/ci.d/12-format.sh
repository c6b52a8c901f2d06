#!/usr/bin/env bash
# CI stage: every C and C++ source of the project is as the project's .clang-format lays it out.
# Fails, naming each file and showing the change clang-format would make, on the first of them.
# Left out: the vendored sources beside the checkout (not in the tree) and the Microsoft-ABI
# sysroot's stand-ins of the system headers (cmake/msvc/include), whose include order is the
# one those headers must have.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages clang-format
formatter=${BIGDATA_CLANG_FORMAT:-clang-format}
version=$("$formatter" --version)
# clang-format's layout changes between major versions: the tree is kept in Debian 12's (14).
case "$version" in
*" version 14."*) ;;
*)
    echo "format: $formatter is not clang-format 14 ($version)" >&2
    exit 1
    ;;
esac

# From git where the tree is a checkout (its tracked files and the untracked ones it does not
# ignore), else every file below the root.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
        '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | sort)
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \
        \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
        -print | sed 's|^\./||' | sort)
fi
sources=()
for file in "${files[@]}"; do
    case "$file" in
    build/* | cmake/msvc/include/*) continue ;;
    esac
    [ -f "$file" ] && sources+=("$file")
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "format: no sources found under $PWD" >&2
    exit 1
fi

unformatted=()
for file in "${sources[@]}"; do
    "$formatter" --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
done
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "format: ${#unformatted[@]} of ${#sources[@]} files are not as .clang-format lays them" \
        "out (clang-format -i FILE mends one):"
    printf '    %s\n' "${unformatted[@]}"
    echo "--- the change clang-format would make to ${unformatted[0]}:"
    "$formatter" --style=file "${unformatted[0]}" | diff -u "${unformatted[0]}" - | head -n 40 || true
    exit 1
fi
echo "format: ${#sources[@]} files, all as .clang-format lays them out"
