// Names a parameter of an event by its zero-based position: from the event catalogue when it
// knows the event and the position, else from a built-in table of three events, else the empty
// text. Safe to call from any thread.
#pragma once

#include <string>

#include "EventInfo.h"

std::string GetEventParamName(const std::string& eventId, int position);

// The names GetEventParamName gives the parameters of one event, for a caller that names many
// positions of it in a row. Each Name answers from the catalogue as it stands at that call: while
// the catalogue is not loaded, through GetEventParamName; once it has loaded (after which it
// never changes), from the event's record found once, by index. The built-in names are looked
// for once, at the first position the catalogue does not name.
//
// Thread safety: one object belongs to one thread; it must not outlive `eventId`.
class EventParamNames {
  public:
    explicit EventParamNames(const std::string& eventId);

    // The name of parameter `position`; valid until the library is unloaded.
    const std::string& Name(int position);

  private:
    const std::string& eventId_;
    // The event's two built-in names, or null, once builtInKnown_.
    bool builtInKnown_ = false;
    const std::string* builtIn_ = nullptr;
    // Set once the catalogue has loaded; then record_ is the event's record there (null when
    // the catalogue has none) for good.
    bool final_ = false;
    const EventInfo* record_ = nullptr;
};
