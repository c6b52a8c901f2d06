// The runtime probe DLL's functions (RuntimeProbe.cpp), looked up by the test at run time.
#pragma once

#include <string>

extern "C" {
// Records the DLL's unload steps ("static;", "atexit;", "thread;") in *events from now on.
__declspec(dllexport) void ProbeStart(std::string* events);
__declspec(dllexport) bool ProbeStaticConstructed();
// The calling thread's thread_local object's value (42 once its constructor ran).
__declspec(dllexport) int ProbeThreadValue();
// A function that throws std::runtime_error(message) (C functions may not throw, under /EHsc).
using ProbeThrowFunction = void(const char* message);
__declspec(dllexport) ProbeThrowFunction* ProbeThrower();
}
