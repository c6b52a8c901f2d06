// Control surface of the product adaptation stand-in, for tests and our host tool; the product
// never uses it. The stand-in starts with no plugin and no property.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ProdfitExport.h"

namespace prodfit {

// Replaces the set of plugins the product carries.
PRODFIT_API void SetPlugins(const std::vector<std::string>& plugins);
// Gives the property `name` the value `value` (replacing an earlier one).
PRODFIT_API void SetProperty(const std::string& name, const std::string& value);
// Back to no plugin and no property.
PRODFIT_API void Reset();

// Called for every query with its kind ("plugin" or "property") and its arguments (the value is
// empty for a plugin query), before the query is answered and with no lock of the stand-in held,
// so it may change the settings; an empty observer stops the calls.
using QueryObserver =
    std::function<void(const std::string& kind, const std::string& name, const std::string& value)>;
PRODFIT_API void SetQueryObserver(QueryObserver observer);

}  // namespace prodfit
