#!/usr/bin/env bash
# The main job: installs what the build needs, builds the host tool and runs the library on the
# example config in examples/config: a check of both files, one BI event and one log message
# reaching the event service, and the router's answers with their reasons in the China and the
# overseas region. The output is a transcript meant to be read without this script.
#
# BIGDATA_HOST=PATH runs that bigdata-host instead, with no install and no build (the tests do).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${BIGDATA_HOST:-}" ]; then
    host=$BIGDATA_HOST
else
    source scripts/lib.sh
    # The installs and the build write hundreds of lines: they go to a log, shown on failure.
    log=build/run-example.log
    mkdir -p build
    echo "=== Installing what the build needs and building bigdata-host (output in $log)"
    started=$SECONDS
    if ! { bigdata_release_tree && cmake --build "$build" -j "$(bigdata_jobs)" --target bigdata-host; } \
        >"$log" 2>&1; then
        cat "$log"
        echo "run-example.sh: installing or building failed; the output above is also in $log" >&2
        exit 1
    fi
    grep '^Installing ' "$log" || true
    echo "built in $((SECONDS - started)) s"
    host=$build/bin/bigdata-host
fi
# The log message's time is read in the local zone: UTC, so that the transcript reads the same
# everywhere.
export TZ=UTC
tool=("$host" --config-root examples)

section() { printf '\n=== %s\n' "$1"; }

section "How to read this"
cat <<'LEGEND'
bigdata-host calls the library as a host application would, here on the example config
(examples/config/bigdata_map.xml, the report map, and bigdata_event_id.xml, the event catalogue).
  > COMMAND          a command of the tool: one call of the library
  # ...              a note on what the next commands show
  log info: ...      a line the library logs (log error: ... when something is wrong)
  event N reached... a record the library handed to the event service; N is its Ovex id
  => ANSWER (WHY)    what the call returned, and why; "done" for a call that returns nothing
Each numbered section is one process, which starts with nothing loaded: so the catalogue is read
once in each, and its two lines appear each time:
  BigDataXMLReader begin / end, managerInfoMap size 12 ovexInfoMap size 0
                     the catalogue's two tables: managerInfoMap holds the events of every type
                     but 1 (here all 12), ovexInfoMap those of type 1, which lookups use only
                     while the first table is empty. The example has no type 1 event, so the
                     second table is empty.
LEGEND

section "1. Are both config files sound? (check)"
"${tool[@]}" check

section "2. One BI event and one log message reaching the event service"
"${tool[@]}" run <<'COMMANDS'
# Init loads both files: the library logs how many catalogue entries it read.
bi init
# BI event 619001200 with two values: the report map gives its Ovex id, the catalogue the names.
bi report 619001200 5.2.0 0
# The log-message channel shares the loaded files: its Init reads nothing again.
log init
# A log message: values by position (named from the catalogue), a file, a version and a time.
# The version travels as the parameter "NuAppVersion__", a name the library reserves for it
# (reserved names end in two underscores); the time is read as local time (here TZ=UTC).
# "[ovex] ... has reported to ovex" is the line SendMsg logs after each record it sends.
log send 619003006 --at 0=normal --at 1=quick --file /var/log/host/start.log --app-version 5.2.0 --timestamp 20240305070809
COMMANDS

router_questions() {
    cat <<'COMMANDS'
router init
# NeedReportOvex: must the event go to Ovex? Only when the product has the "BigData" plugin, the
# event's type in the catalogue has the region's bit (China 4, overseas 2) and the report map
# lists the event.
router need-ovex 619001200
router need-ovex 619001201
router need-ovex 619003006
router need-ovex 719004002
router need-ovex 619099999

# CanReportBI and CanReportUlsdk: the event's switch in the report map; an event that the map
# does not list may use both channels.
router can-bi 619001200
router can-bi 619001201
router can-ulsdk 619003006
router can-bi 619099999

# explain tells all of it for one event: what the answers depend on, the three answers, what
# they would be in either region for this product, and the record the BI channel would build
# (it sends nothing).
explain 619002001 full 1200 35
COMMANDS
}

section "3. The router in the China region (--plugin BigData --property KTLoginGuide=china)"
router_questions | "${tool[@]}" --plugin BigData --property KTLoginGuide=china run

section "4. The same questions in the overseas region (--plugin BigData)"
router_questions | "${tool[@]}" --plugin BigData run

section "Next"
cat <<NEXT
Your own files: put them in DIR/config/, then
  $host --config-root DIR check
  $host --config-root DIR --plugin BigData run commands.txt
$host --help lists the commands; $host help COMMAND tells one; man docs/bigdata-host.1 tells all.
NEXT
