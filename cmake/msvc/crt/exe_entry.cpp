// The entry point of console programs: the /GS cookie, the instruction-set level, the arguments
// and environment from the runtime DLL, the module's initializers, then main, then exit (which
// runs what atexit registered).
#include <stdlib.h>

#include "crt.h"

#pragma comment(linker, "/alternatename:__bigdata_main=main")
extern "C" int __cdecl __bigdata_main(int, char**, char**);

extern "C" {

int mainCRTStartup(void) {
    __security_init_cookie();
    __bigdata_detect_instruction_set();
    _set_app_type(_crt_console_app);
    if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 ||
        _initialize_narrow_environment() != 0) {
        _exit(255);
    }
    __bigdata_dyn_tls_init_main_thread();
    if (!__bigdata_run_initializers()) _exit(255);
    exit(__bigdata_main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}

}  // extern "C"
