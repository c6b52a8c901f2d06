// What makes a thread's repeated lookup of one BI id fast, for the tests of it. Internal to the
// product: not exported, reached by the tests through the core target.
#pragma once

// How many of the calling thread's OvexIdFromBI and IsBIIdMaped answers so far came from what it
// had found last, without the tables' lock.
unsigned long long ThreadRecalledBiLookups();
