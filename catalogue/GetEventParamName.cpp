#include "GetEventParamName.h"

#include <string>

#include "BuiltInParamNames.h"
#include "KeyIndex.h"
#include "NuServerEventClassFactory.h"

namespace {

const std::string& NoName() {
    static const std::string empty;
    return empty;
}

// The catalogue's name of `position` in the event's record (or null); null when it has none.
const std::string* CatalogueName(const EventInfo* record, int position) {
    if (record != nullptr && record->id != 0 && position >= 0 &&
        static_cast<size_t>(position) < record->params.size()) {
        return &record->params[static_cast<size_t>(position)].first;
    }
    return nullptr;
}

const std::string& BuiltInName(const std::string* builtIn, int position) {
    if (builtIn != nullptr && (position == 0 || position == 1)) return builtIn[position];
    return NoName();
}

}  // namespace

std::string GetEventParamName(const std::string& eventId, int position) {
    const EventInfo* record = nullptr;
    // Not loaded yet: every lookup returns the empty record, so only the built-in table answers.
    NuServerEventClassFactory::GetInstance().FindFinal(eventId, record);
    if (const std::string* name = CatalogueName(record, position)) return *name;
    return BuiltInName(BuiltInNames(eventId), position);
}

EventParamNames::EventParamNames(const std::string& eventId) {
    // Every catalogue key is a number's text and so is every built-in id: no name for any other.
    if (!keyindex::CanonicalNumber(eventId, number_)) final_ = builtInKnown_ = true;
}

EventParamNames::EventParamNames(int32_t eventNumber) : number_(eventNumber) {}

const std::string& EventParamNames::OtherName(int position) {
    // Until the catalogue has loaded every lookup returns the empty record, which names nothing;
    // each position asks again, so that the names follow the catalogue as it stands.
    if (!final_) {
        const EventInfo* record = nullptr;
        final_ = NuServerEventClassFactory::GetInstance().FindFinal(number_, record);
        if (final_ && record != nullptr && record->id != 0) {
            named_ = record->params.data();
            namedCount_ = record->params.size();
            if (const std::string* name = CatalogueName(record, position)) return *name;
        }
    }
    // The built-in table is searched only for a position the catalogue does not name, once.
    if (!builtInKnown_) {
        builtIn_ = BuiltInNames(number_);
        builtInKnown_ = true;
    }
    return BuiltInName(builtIn_, position);
}
