/*
 * Answers from a fixed table of three events, scanned in order by id text or by number; both scans
 * return the event's pair of names, or null. IsBuiltInEvent and BuiltInParamName go through the
 * text scan, so they add to the per-thread search count too.
 */
#include "BuiltInParamNames.h"

namespace {

struct BuiltInEvent {
    std::string eventId;
    // Must be the value of eventId, or the two BuiltInNames overloads would disagree about the
    // event.
    int32_t number;
    std::string names[2];
};

thread_local unsigned long t_searches = 0;

const BuiltInEvent* BuiltInEvents() {
    static const BuiltInEvent events[3] = {
        {"619001200", 619001200, {"install_version", "install_result"}},
        {"619001201", 619001201, {"install_version", "install_result"}},
        {"619003006", 619003006, {"startTypeBefore", "startTypeAfter"}},
    };
    return events;
}

}  // namespace

const std::string* BuiltInNames(const std::string& eventId) {
    ++t_searches;
    const BuiltInEvent* events = BuiltInEvents();
    for (int i = 0; i < 3; ++i) {
        if (eventId == events[i].eventId) return events[i].names;
    }
    return nullptr;
}

const std::string* BuiltInNames(int32_t eventNumber) {
    ++t_searches;
    const BuiltInEvent* events = BuiltInEvents();
    for (int i = 0; i < 3; ++i) {
        if (eventNumber == events[i].number) return events[i].names;
    }
    return nullptr;
}

unsigned long BuiltInSearches() { return t_searches; }

bool IsBuiltInEvent(const std::string& eventId) { return BuiltInNames(eventId) != nullptr; }

std::string BuiltInParamName(const std::string& eventId, int position) {
    const std::string* names = BuiltInNames(eventId);
    // Any other position would index outside the two-element array.
    if (names == nullptr || (position != 0 && position != 1)) return std::string();
    return names[position];
}
