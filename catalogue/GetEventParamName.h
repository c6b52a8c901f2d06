// Names a parameter of an event by its zero-based position: from the event catalogue when it
// knows the event and the position, else from a built-in table of three events, else the empty
// text. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "EventInfo.h"

std::string GetEventParamName(const std::string& eventId, int position);

// The names GetEventParamName gives the parameters of one event, for a caller that names many
// positions of it in a row. Each Name answers from the catalogue as it stands at that call: while
// the catalogue is not loaded, from the built-in table alone; once it has loaded (after which it
// never changes), from the event's record found once, by index. So a caller whose names overlap
// the first load names its first positions from the built-in table and the rest from the
// catalogue, as separate GetEventParamName calls would. The built-in names are looked for once,
// at the first position the catalogue does not name.
//
// Thread safety: one object belongs to one thread.
class EventParamNames {
  public:
    explicit EventParamNames(const std::string& eventId);
    // The event whose id text is std::to_string(eventNumber).
    explicit EventParamNames(int32_t eventNumber);

    // The name of parameter `position`; valid until the library is unloaded.
    const std::string& Name(int position) {
        if (position >= 0 && static_cast<size_t>(position) < namedCount_) {
            return named_[position].first;
        }
        return OtherName(position);
    }

  private:
    // Name for a position that named_ does not hold (yet).
    const std::string& OtherName(int position);

    // The number whose text the event id is (see KeyIndex.h).
    int32_t number_ = 0;
    // The event's two built-in names, or null, once builtInKnown_.
    bool builtInKnown_ = false;
    const std::string* builtIn_ = nullptr;
    // Set once the catalogue has loaded; then named_ and namedCount_ are the params of the
    // event's record there (none when the catalogue has no record, or one of id 0) for good.
    bool final_ = false;
    const std::pair<std::string, std::string>* named_ = nullptr;
    size_t namedCount_ = 0;
};
