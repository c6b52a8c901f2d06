// What the calling thread's remembered BI id lookup (see BigdataMapUtil::OvexIdFromBI) has done:
// for tests, which reach it through the core target; the shipped library does not export it.
#pragma once

// How many OvexIdFromBI and IsBIIdMaped calls (and lookups by number, see BigdataMapNumbers.h) of
// this thread were answered from what it found last, without searching the tables.
unsigned long BiLookupMemoHits();
