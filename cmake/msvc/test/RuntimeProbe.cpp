// A DLL that the runtime test loads and unloads: its static object, atexit function, thread_local
// object and thrown exception go through the static runtime's DLL paths.
#include <stdexcept>
#include <string>

#include "RuntimeProbe.h"

namespace {

std::string* g_events = nullptr;

void Note(const char* event) {
    if (g_events != nullptr) *g_events += event;
}

struct Static {
    Static() : constructed(true) {}
    ~Static() { Note("static;"); }
    bool constructed;
};
Static g_static;

struct PerThread {
    PerThread() : value(42) {}
    ~PerThread() { Note("thread;"); }
    int value;
};
thread_local PerThread t_perThread;

}  // namespace

extern "C" {

void ProbeStart(std::string* events) {
    g_events = events;
    atexit([] { Note("atexit;"); });
}

bool ProbeStaticConstructed() { return g_static.constructed; }

int ProbeThreadValue() { return t_perThread.value; }

ProbeThrowFunction* ProbeThrower() {
    return [](const char* message) { throw std::runtime_error(message); };
}

}  // extern "C"
