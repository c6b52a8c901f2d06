// The parameter names that naming knows without a catalogue: those of the first two parameters of
// three events, each typed "std::string". Internal to the product. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>

// The two built-in names of `eventId` (positions 0 and 1), valid until the library is unloaded;
// null for every other event.
const std::string* BuiltInNames(const std::string& eventId);
// The same for the event whose id text is std::to_string(eventNumber).
const std::string* BuiltInNames(int32_t eventNumber);

// How many times this thread has searched the table (either BuiltInNames): for tests, which
// reach it through the core target.
unsigned long BuiltInSearches();

// True for the three events the built-in table names.
bool IsBuiltInEvent(const std::string& eventId);

// The built-in name of the parameter at zero-based `position` of `eventId`; empty when the table
// has none.
std::string BuiltInParamName(const std::string& eventId, int position);
