// A module that installs a report sink of its own: the sink's code (its std::function manager and
// the lambda) lives here, so it must never run once the module is unloaded.
#include <string>

#include "ZerelControl.h"

namespace {
int g_seen = 0;
}

extern "C" __attribute__((visibility("default"))) void sink_module_install() {
    const std::string tag(64, 'x');  // too long for the small-object buffer: the sink owns heap
    zerel::SetReportSink([tag](const Zerel& record) {
        if (!tag.empty() && record.GetId() == 7) ++g_seen;
    });
}

extern "C" __attribute__((visibility("default"))) int sink_module_seen() { return g_seen; }
