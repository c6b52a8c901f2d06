// Names a parameter of an event by its zero-based position: from the event catalogue when it
// knows the event and the position, else from a built-in table of three events, else the empty
// text. Safe to call from any thread.
#pragma once

#include <string>

std::string GetEventParamName(const std::string& eventId, int position);
