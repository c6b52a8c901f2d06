// Added to the DLL's import library, compiled with the DLL's own settings. Every host object that
// includes the public headers asks the linker for this symbol (BigdataOvexWrapperAbi.h), so this
// object's /FAILIFMISMATCH records (the STL's _ITERATOR_DEBUG_LEVEL and RuntimeLibrary) reach the
// host's link, where a host object compiled with other values ends in LNK2038.
#include <string>

extern "C" const int BigdataOvexWrapperRuntimeRecords = 0;
