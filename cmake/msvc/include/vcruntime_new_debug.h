// No debug runtime here: the debug forms of the allocation functions are not declared.
#pragma once
#include <vcruntime_new.h>
