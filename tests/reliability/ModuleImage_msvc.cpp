// Readable names of the Microsoft C++ ABI, from dbghelp's undecorator, brought to the form the
// Itanium demangler gives: no access, member kind, calling convention or return type, no "class"
// or "struct" before type names, "()" for no parameters, ", " between them, "T const&".
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <dbghelp.h>

#include "ModuleImage.h"

namespace moduleimage {
namespace {

constexpr DWORD kFlags = UNDNAME_NO_MS_KEYWORDS | UNDNAME_NO_FUNCTION_RETURNS |
                         UNDNAME_NO_ALLOCATION_MODEL | UNDNAME_NO_ALLOCATION_LANGUAGE |
                         UNDNAME_NO_MS_THISTYPE | UNDNAME_NO_ACCESS_SPECIFIERS |
                         UNDNAME_NO_THROW_SIGNATURES | UNDNAME_NO_MEMBER_TYPE;

}  // namespace

std::string Readable(const std::string& mangled) {
    char buffer[4096];
    if (mangled.empty() || mangled[0] != '?' ||
        UnDecorateSymbolName(mangled.c_str(), buffer, sizeof buffer, kFlags) == 0) {
        return mangled;
    }
    std::string name = " " + std::string(buffer);
    for (const char* keyword : {"class ", "struct ", "enum ", "union "}) {
        for (const char* before : {" ", "(", ",", "<"}) {
            ReplaceAll(name, std::string(before) + keyword, before);
        }
    }
    ReplaceAll(name, " __ptr64", "");
    ReplaceAll(name, " &", "&");
    ReplaceAll(name, " *", "*");
    ReplaceAll(name, "(void)", "()");
    ReplaceAll(name, ",", ", ");
    ReplaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char> >",
               "std::string");
    ReplaceAll(name, "std::vector<std::string, std::allocator<std::string > >",
               "std::vector<std::string>");
    // A variable reads as its type, then its name: only the name is kept.
    if (name.find('(') == std::string::npos) name = name.substr(name.rfind(' ') + 1);
    return name.substr(name.find_first_not_of(' '));
}

}  // namespace moduleimage
