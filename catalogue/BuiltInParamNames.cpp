#include "BuiltInParamNames.h"

namespace {

struct BuiltInEvent {
    const char* eventId;
    const char* names[2];
};

const BuiltInEvent kBuiltInEvents[] = {
    {"619001200", {"install_version", "install_result"}},
    {"619001201", {"install_version", "install_result"}},
    {"619003006", {"startTypeBefore", "startTypeAfter"}},
};

const BuiltInEvent* Find(const std::string& eventId) {
    for (const BuiltInEvent& event : kBuiltInEvents) {
        if (eventId == event.eventId) return &event;
    }
    return nullptr;
}

}  // namespace

bool IsBuiltInEvent(const std::string& eventId) { return Find(eventId) != nullptr; }

std::string BuiltInParamName(const std::string& eventId, int position) {
    const BuiltInEvent* event = Find(eventId);
    if (event == nullptr || (position != 0 && position != 1)) return std::string();
    return event->names[position];
}
