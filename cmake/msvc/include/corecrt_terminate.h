// terminate handlers, as the universal C runtime declares them.
#pragma once
#include <eh.h>
