// The entry point of DLLs: on load the /GS cookie, the instruction-set level and the module's
// initializers, then DllMain (the DLL's own, else one that accepts); on unload DllMain, then the
// DLL's atexit table (its static objects' destructors) and its cached type names.
#include "crt.h"

extern "C" {

BOOL WINAPI __bigdata_default_DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // extern "C"

#pragma comment(linker, "/alternatename:DllMain=__bigdata_default_DllMain")
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);

extern "C" {

BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        __bigdata_detect_instruction_set();
        __bigdata_is_dll = true;
        if (_initialize_onexit_table(&__bigdata_atexit_table) != 0 || !__bigdata_run_initializers())
            return FALSE;
        if (!DllMain(instance, reason, reserved)) {
            _execute_onexit_table(&__bigdata_atexit_table);
            return FALSE;
        }
        return TRUE;
    }
    const BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH) {
        _execute_onexit_table(&__bigdata_atexit_table);
        __bigdata_release_type_names();
    }
    return result;
}

}  // extern "C"
