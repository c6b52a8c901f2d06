// Reads what a built module file offers to others, from the file itself: the defined dynamic
// symbols of an ELF shared object, or the named exports of a PE DLL. Plain byte reading (64-bit
// little-endian images only), so that one test program checks either kind on any system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moduleimage {

struct Symbol {
    std::string name;     // as stored (mangled)
    bool unique = false;  // ELF: GNU "unique" binding
};

// PE: a function imported by name (ordinal imports as "#" and the ordinal).
struct Import {
    std::string dll;
    std::string name;
};

// PE: what the loader and debuggers read besides the exports.
struct PeDetails {
    uint16_t dllCharacteristics = 0;
    std::vector<Import> imports;
    // The load configuration directory (64-bit layout), 0 where absent or too small for a field.
    uint32_t loadConfigSize = 0;
    uint64_t securityCookie = 0;  // the cookie's address
    bool cookieInImage = false;   // it lies in one of the image's sections
    uint64_t cookieValue = 0;     // the value stored there in the file
    uint64_t guardCheckFunctionPointer = 0;
    uint64_t guardDispatchFunctionPointer = 0;
    uint64_t guardFunctionCount = 0;
    uint32_t guardFlags = 0;
    // The CodeView record of the debug directory: the PDB file as named there.
    std::string pdbPath;
};

struct Image {
    bool read = false;  // false when the file is missing or neither kind
    bool elf = false;
    bool noDelete = false;         // ELF: DF_1_NODELETE in the dynamic section
    bool exportDirectory = false;  // PE: an export directory, even one of ordinals only
    std::vector<Symbol> exports;
    PeDetails pe;
};

Image Read(const std::string& path);

// The demangled name in one form for every ABI: qualified name and parameter types only, the
// standard narrow string type written std::string, ABI tags dropped, so that the names read alike
// from every system's images. One file per C++ ABI defines it (ModuleImage_itanium.cpp,
// ModuleImage_msvc.cpp).
std::string Readable(const std::string& mangled);

// Replaces every occurrence of `from` in `text` by `to`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

}  // namespace moduleimage
