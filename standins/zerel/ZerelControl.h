// Control surface of the event service stand-in, for tests and our host tool; the product never
// uses it.
#pragma once

#include <functional>

#include "Zerel.h"
#include "ZerelExport.h"

namespace zerel {

// Receives every record handed to Ovex::Report, on the reporting thread, while Report runs.
using ReportSink = std::function<void(const Zerel& record)>;

// Installs `sink`; an empty sink makes Report drop every record (the default). Any thread may
// swap sinks while others report: the swap waits only for the sink calls that may be running
// the sink it replaces (those that began before it), never for Reports that start after it, so
// it takes about as long as the longest such call. The sink replaced is destroyed before this
// returns and never runs again; remove a sink (install an empty one) before unloading the module
// whose code it holds. Swaps from several threads run one at a time.
// False, with nothing changed and `sink` dropped, when called from inside a sink on the calling
// thread: the swap would wait for the very call it runs in. True otherwise.
ZEREL_API bool SetReportSink(ReportSink sink);

}  // namespace zerel
