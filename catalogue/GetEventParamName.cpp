#include "GetEventParamName.h"

#include <string>

#include "BuiltInParamNames.h"
#include "NuServerEventClassFactory.h"

namespace {

const std::string& NoName() {
    static const std::string empty;
    return empty;
}

// The name of `position` given the event's catalogue record (or null) and its built-in names.
const std::string& NameOf(const EventInfo* record, const std::string* builtIn, int position) {
    if (record != nullptr && record->id != 0 && position >= 0 &&
        static_cast<size_t>(position) < record->params.size()) {
        return record->params[static_cast<size_t>(position)].first;
    }
    if (builtIn != nullptr && (position == 0 || position == 1)) return builtIn[position];
    return NoName();
}

}  // namespace

std::string GetEventParamName(const std::string& eventId, int position) {
    const EventInfo* record = nullptr;
    // Not loaded yet: every lookup returns the empty record, so only the built-in table answers.
    NuServerEventClassFactory::GetInstance().FindFinal(eventId, record);
    return NameOf(record, BuiltInNames(eventId), position);
}

EventParamNames::EventParamNames(const std::string& eventId)
    : eventId_(eventId), builtIn_(BuiltInNames(eventId)) {}

const std::string& EventParamNames::Name(int position) {
    // Until the catalogue has loaded, record_ stays null: every lookup returns the empty record.
    if (!final_) final_ = NuServerEventClassFactory::GetInstance().FindFinal(eventId_, record_);
    return NameOf(record_, builtIn_, position);
}
