#!/usr/bin/env bash
# CI stage: the config schemas in schema/ against the files the readers accept. Every candidate
# (the example config, tests/fixtures/schema/accepted/, the XML fuzz seeds) is first loaded through
# the library with `bigdata-host check`, beside the example's other file; each one that loads must
# validate with `xmllint --schema`. Catalogue seeds whose root is not "EventList" are skipped (the
# reader takes any root name; a schema has to name it). Each file of tests/fixtures/schema/refused/
# must fail both ways.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

ensure_packages libxml2-utils
bigdata_release_tree
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata-host > /dev/null
tool=$build/bin/bigdata-host

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
failures=0
validated=0

# True when FILE loads as config/KIND.xml beside the example's other file.
loads() {
    local kind=$1 file=$2
    cp examples/config/bigdata_map.xml examples/config/bigdata_event_id.xml "$work/config/"
    cp "$file" "$work/config/$kind.xml"
    "$tool" --config-root "$work" check > "$work/check.log" 2>&1
}

validates() {
    xmllint --noout --schema "schema/$1.xsd" "$2" > "$work/xmllint.log" 2>&1
}

fail() {
    echo "FAIL: $*"
    sed 's/^/    /' "$work/xmllint.log" "$work/check.log" 2>/dev/null | head -n 20
    failures=$((failures + 1))
}

# KIND, then whether each file must load (1: fixtures and the example; 0: seeds), then files.
check_accepted() {
    local kind=$1 required=$2 file
    shift 2
    for file in "$@"; do
        if [ "$kind" = bigdata_event_id ] &&
            [ "$(xmllint --xpath 'name(/*)' "$file" 2>/dev/null)" != EventList ]; then
            echo "skip $file: its root is not EventList"
            continue
        fi
        if ! loads "$kind" "$file"; then
            [ "$required" -eq 1 ] && fail "$file does not load"
            continue
        fi
        if validates "$kind" "$file"; then
            validated=$((validated + 1))
        else
            fail "$file loads but does not validate against schema/$kind.xsd"
        fi
    done
}

check_accepted bigdata_map 1 examples/config/bigdata_map.xml tests/fixtures/schema/accepted/bigdata_map/*.xml
check_accepted bigdata_map 0 fuzz/corpus/report_map_fuzzer/*.xml
check_accepted bigdata_event_id 1 examples/config/bigdata_event_id.xml \
    tests/fixtures/schema/accepted/bigdata_event_id/*.xml
check_accepted bigdata_event_id 0 fuzz/corpus/catalogue_fuzzer/*.xml

refused=0
for file in tests/fixtures/schema/refused/bigdata_map/*.xml; do
    loads bigdata_map "$file" && fail "$file loads, though it is meant to be refused"
    validates bigdata_map "$file" && fail "$file validates, though the reader refuses it"
    refused=$((refused + 1))
done

echo "schemas: $validated accepted files validate, $refused refused files fail both ways"
if [ "$failures" -ne 0 ]; then
    echo "$failures schema check(s) failed" >&2
    exit 1
fi
