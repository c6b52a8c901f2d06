#!/usr/bin/env bash
# The main job: installs what the build needs, builds the host tool and runs the library on the
# example config in examples/config: a check of both files, one BI event and one log message
# reaching the event service, and the router's answers in the China and the overseas region.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

bigdata_release_tree
cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata-host
tool=("$build/bin/bigdata-host" --config-root examples)

section() { printf '\n=== %s\n' "$1"; }

section "Checking examples/config/bigdata_map.xml and bigdata_event_id.xml"
"${tool[@]}" check

section "One BI event and one log message reaching the event service"
"${tool[@]}" run <<'COMMANDS'
bi init
bi report 619001200 5.2.0 0
log init
log send 619003006 --at 0=normal --at 1=quick --file /var/log/host/start.log --app-version 5.2.0 --timestamp 20240305070809
COMMANDS

router_questions() {
    cat <<'COMMANDS'
router init
# 619001200: type 6, BI and Ulsdk on. 619001201: type 4, BI off. 619003006: type 2, Ulsdk off.
# 719004002: type 0. 619099999: in neither file.
router need-ovex 619001200
router need-ovex 619001201
router need-ovex 619003006
router need-ovex 719004002
router need-ovex 619099999
router can-bi 619001201
router can-ulsdk 619003006
router can-bi 619099999
explain 619002001 full 1200 35
COMMANDS
}

section "Router, China region (plugin BigData, KTLoginGuide=china)"
router_questions | "${tool[@]}" --plugin BigData --property KTLoginGuide=china run

section "Router, overseas region (plugin BigData)"
router_questions | "${tool[@]}" --plugin BigData run
