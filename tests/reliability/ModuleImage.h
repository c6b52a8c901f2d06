// Reads what a built module file offers to others, from the file itself: the defined dynamic
// symbols of an ELF shared object, or the named exports of a PE DLL. Plain byte reading (64-bit
// little-endian images only), so that one test program checks either kind on any system.
#pragma once

#include <string>
#include <vector>

namespace moduleimage {

struct Symbol {
    std::string name;     // as stored (mangled)
    bool unique = false;  // ELF: GNU "unique" binding
};

struct Image {
    bool read = false;  // false when the file is missing or neither kind
    bool elf = false;
    bool noDelete = false;  // ELF: DF_1_NODELETE in the dynamic section
    std::vector<Symbol> exports;
};

Image Read(const std::string& path);

// The demangled name, with the standard narrow string type written std::string and ABI tags
// dropped, so that the names read alike from both systems' images.
std::string Readable(const std::string& mangled);

}  // namespace moduleimage
