// The library's records as the host tool prints them: JSON objects with a member per field.
//
// Thread safety: pure functions of the record they are given.
#pragma once

#include "EventInfo.h"
#include "LogInfo.h"
#include "Output.h"

// {"id","type","isBase","level","params":[[name,type],...]}
Json EventInfoJson(const EventInfo& info);
// The twelve LogInfo fields, each pair list as [[key,value],...].
Json LogInfoJson(const LogInfo& info);
