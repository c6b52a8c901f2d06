// Readable names of the Itanium C++ ABI (GCC, clang; ELF and MinGW's PE), from its demangler.
#include <cxxabi.h>

#include <cstdlib>

#include "ModuleImage.h"

namespace moduleimage {

std::string Readable(const std::string& mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    ReplaceAll(name,
               "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
               "std::string");
    ReplaceAll(name, "std::vector<std::string, std::allocator<std::string > >",
               "std::vector<std::string>");
    ReplaceAll(name, "[abi:cxx11]", "");
    return name;
}

}  // namespace moduleimage
