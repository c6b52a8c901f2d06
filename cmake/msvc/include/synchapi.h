// Wine's synchapi.h needs the basic Windows types first, which the Windows SDK's brings along.
#pragma once
#include <windef.h>
#include <winbase.h>
#include_next <synchapi.h>
