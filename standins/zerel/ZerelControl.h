// Control surface of the event service stand-in, for tests and our host tool; the product never
// uses it.
#pragma once

#include <functional>

#include "Zerel.h"
#include "ZerelExport.h"

namespace zerel {

// Receives every record handed to Ovex::Report, on the reporting thread, while Report runs.
using ReportSink = std::function<void(const Zerel& record)>;

// Installs `sink`; an empty sink makes Report drop every record (the default). Install it before
// the threads that report start, or while none reports, and never from inside a sink. The sink
// replaced is destroyed before this returns; remove a sink (install an empty one) before
// unloading the module whose code it holds.
ZEREL_API void SetReportSink(ReportSink sink);

}  // namespace zerel
