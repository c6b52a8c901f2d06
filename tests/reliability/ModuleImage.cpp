#include "ModuleImage.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace moduleimage {
namespace {

// A file that cannot be opened leaves the data empty; then neither signature matches and Read
// returns an image with read still false.
class Bytes {
  public:
    explicit Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Subtracts instead of adding offset and length, since a sum of values from the file could
    // wrap around. With 100 bytes, offset 90 allows length 10 but not 11.
    bool Has(uint64_t offset, uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    // Little-endian unsigned number of `width` bytes at `offset`; 0 outside the file.
    uint64_t U(uint64_t offset, unsigned width) const {
        if (!Has(offset, width)) return 0;
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the
            // higher bytes. The bytes 50 45 give 0x4550.
            value |= uint64_t(static_cast<unsigned char>(data_[offset + i])) << (8 * i);
        }
        return value;
    }
    // The NUL-terminated text at `offset`.
    std::string Text(uint64_t offset) const {
        if (!Has(offset, 1)) return std::string();
        const char* start = data_.data() + offset;
        // strnlen stops at the end of the file if the text has no NUL.
        return std::string(start, strnlen(start, data_.size() - offset));
    }
    bool StartsWith(const char* magic, size_t length) const {
        return data_.size() >= length && std::memcmp(data_.data(), magic, length) == 0;
    }

  private:
    std::string data_;
};

// Goes through the section headers and uses two kinds: the dynamic section for the unload flag and
// the dynamic symbol table for the exports.
void ReadElf(const Bytes& file, Image& image) {
    constexpr uint32_t kDynamic = 6, kDynsym = 11;
    constexpr uint64_t kFlags1 = 0x6ffffffb, kNoDelete = 0x8;
    constexpr unsigned kUniqueBinding = 10;
    const uint64_t sections = file.U(0x28, 8);
    const uint64_t entrySize = file.U(0x3a, 2);
    const uint64_t count = file.U(0x3c, 2);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t header = sections + i * entrySize;
        const uint64_t type = file.U(header + 4, 4);
        const uint64_t offset = file.U(header + 0x18, 8);
        const uint64_t size = file.U(header + 0x20, 8);
        if (type == kDynamic) {
            for (uint64_t at = offset; at + 16 <= offset + size; at += 16) {
                // Each entry is an 8-byte tag and an 8-byte value. The value is a set of flags, so
                // only the one bit is tested.
                if (file.U(at, 8) == kFlags1 && (file.U(at + 8, 8) & kNoDelete) != 0) {
                    image.noDelete = true;
                }
            }
        } else if (type == kDynsym) {
            // The symbol table's link field holds the index of the section with its names: index 5
            // with 64-byte headers lies 320 bytes into the header table.
            const uint64_t strings = sections + file.U(header + 0x28, 4) * entrySize;
            const uint64_t stringsOffset = file.U(strings + 0x18, 8);
            // Symbols take 24 bytes each, and the first is a reserved empty entry, hence the start
            // one entry in.
            for (uint64_t at = offset + 24; at + 24 <= offset + size; at += 24) {
                // The binding is the upper half of the info byte: 0x12 gives 1 (global), 0xa2
                // gives 10 (unique).
                const unsigned binding = static_cast<unsigned>(file.U(at + 4, 1) >> 4);
                if (file.U(at + 6, 2) == 0 || binding == 0) continue;  // undefined or local
                image.exports.push_back(
                    Symbol{file.Text(stringsOffset + file.U(at, 4)), binding == kUniqueBinding});
            }
        }
    }
    image.read = true;
    image.elf = true;
}

// The import table, the load configuration directory and the debug directory's CodeView record
// of a PE32+ image whose optional header starts at `optional`.
template <typename FileOffset>
void ReadPeDetails(const Bytes& file, uint64_t optional, const FileOffset& fileOffset,
                   PeDetails& pe) {
    const auto directory = [&](unsigned index) { return file.U(optional + 112 + 8 * index, 4); };
    const auto directorySize = [&](unsigned index) {
        return file.U(optional + 116 + 8 * index, 4);
    };
    const uint64_t imageBase = file.U(optional + 24, 8);
    pe.dllCharacteristics = static_cast<uint16_t>(file.U(optional + 70, 2));

    if (const uint64_t importRva = directory(1)) {
        for (uint64_t entry = fileOffset(importRva); file.Has(entry, 20) && file.U(entry + 12, 4);
             entry += 20) {
            const std::string dll = file.Text(fileOffset(file.U(entry + 12, 4)));
            const uint64_t thunks = file.U(entry, 4) ? file.U(entry, 4) : file.U(entry + 16, 4);
            for (uint64_t at = fileOffset(thunks); file.Has(at, 8) && file.U(at, 8); at += 8) {
                const uint64_t thunk = file.U(at, 8);
                const uint64_t hint = thunk >> 63 ? UINT64_MAX : fileOffset(thunk & 0x7fffffff);
                pe.imports.push_back(Import{dll, hint == UINT64_MAX
                                                     ? "#" + std::to_string(thunk & 0xffff)
                                                     : file.Text(hint + 2)});  // after the hint
            }
        }
    }

    if (const uint64_t config = directory(10) ? fileOffset(directory(10)) : 0) {
        pe.loadConfigSize = static_cast<uint32_t>(file.U(config, 4));
        // A field counts only where the structure's own size covers it.
        const auto field = [&](uint64_t offset, unsigned width) {
            return offset + width <= pe.loadConfigSize ? file.U(config + offset, width) : 0;
        };
        pe.securityCookie = field(88, 8);
        pe.guardCheckFunctionPointer = field(112, 8);
        pe.guardDispatchFunctionPointer = field(120, 8);
        pe.guardFunctionCount = field(136, 8);
        pe.guardFlags = static_cast<uint32_t>(field(144, 4));
        const uint64_t cookie =
            pe.securityCookie >= imageBase ? fileOffset(pe.securityCookie - imageBase) : UINT64_MAX;
        pe.cookieInImage = file.Has(cookie, 8);
        pe.cookieValue = file.U(cookie, 8);
    }

    constexpr uint64_t kCodeView = 2;
    const uint64_t debug = directory(6) ? fileOffset(directory(6)) : UINT64_MAX;
    for (uint64_t at = debug; file.Has(at, 28) && at + 28 <= debug + directorySize(6); at += 28) {
        const uint64_t record = file.U(at + 24, 4);
        if (file.U(at + 12, 4) == kCodeView && file.U(record, 4) == 0x53445352) {  // "RSDS"
            pe.pdbPath = file.Text(record + 24);  // after the GUID (16 bytes) and the age (4)
        }
    }
}

void ReadPe(const Bytes& file, Image& image) {
    const uint64_t pe = file.U(0x3c, 4);
    if (file.U(pe, 4) != 0x4550) return;  // "PE\0\0"
    const uint64_t sectionCount = file.U(pe + 6, 2);
    const uint64_t optional = pe + 24;
    if (file.U(optional, 2) != 0x20b) return;  // PE32+
    const uint64_t sectionTable = optional + file.U(pe + 20, 2);
    const auto fileOffset = [&](uint64_t rva) -> uint64_t {
        for (uint64_t i = 0; i < sectionCount; ++i) {
            const uint64_t section = sectionTable + i * 40;
            const uint64_t start = file.U(section + 12, 4);
            const uint64_t size = file.U(section + 16, 4);
            if (rva >= start && rva < start + size) return rva - start + file.U(section + 20, 4);
        }
        return UINT64_MAX;
    };
    image.read = true;
    ReadPeDetails(file, optional, fileOffset, image.pe);
    const uint64_t exportRva = file.U(optional + 112, 4);
    if (exportRva == 0) return;
    image.exportDirectory = true;
    const uint64_t directory = fileOffset(exportRva);
    const uint64_t names = file.U(directory + 24, 4);
    const uint64_t nameTable = fileOffset(file.U(directory + 32, 4));
    for (uint64_t i = 0; i < names; ++i) {
        image.exports.push_back(Symbol{file.Text(fileOffset(file.U(nameTable + 4 * i, 4))), false});
    }
}

}  // namespace

Image Read(const std::string& path) {
    const Bytes file(path);
    Image image;
    // The last two bytes select 64-bit and little-endian. The literal is split because E is a hex
    // digit and would otherwise join the \x7f escape.
    if (file.StartsWith("\x7f"
                        "ELF\x02\x01",
                        6)) {
        ReadElf(file, image);
    } else if (file.StartsWith("MZ", 2)) {
        ReadPe(file, image);
    }
    return image;
}

// The search goes on behind the inserted text, so a replacement may contain what it replaces, as
// when "," becomes ", ". An empty `from` would match forever and must not be passed.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace moduleimage
