#include "GetEventParamName.h"

#include <string>

#include "NuServerEventClassFactory.h"

namespace {

struct BuiltInEvent {
    const char* eventId;
    const char* names[2];
};

// Names of the two parameters of three events, used where the catalogue does not name them.
// Both parameters of each carry the type label "std::string".
const BuiltInEvent kBuiltInEvents[] = {
    {"619001200", {"install_version", "install_result"}},
    {"619001201", {"install_version", "install_result"}},
    {"619003006", {"startTypeBefore", "startTypeAfter"}},
};

}  // namespace

std::string GetEventParamName(const std::string& eventId, int position) {
    std::string name;
    if (NuServerEventClassFactory::GetInstance().FindParamName(eventId, position, name)) {
        return name;
    }
    for (const BuiltInEvent& event : kBuiltInEvents) {
        if (eventId == event.eventId) {
            return position == 0 || position == 1 ? std::string(event.names[position])
                                                  : std::string();
        }
    }
    return std::string();
}
