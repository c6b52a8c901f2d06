// Shared set-up of the fuzz targets: a private config folder that path resolution points at, a
// silent logger and a capture of the records handed to the event service. Fuzz targets run on one
// thread; nothing here is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Zerel.h"

namespace fuzzsupport {

// Creates the folder (once per process) and points path resolution at it. Returns its "config"
// subfolder, ending in a separator.
const std::string& ConfigFolder();

// Replaces the file `name` of the config folder with `bytes`; returns its full path.
std::string WriteConfigFile(const std::string& name, const uint8_t* bytes, size_t size);
std::string WriteConfigFile(const std::string& name, const std::string& text);

// Records handed to Ovex::Report since the last TakeRecords.
std::vector<Zerel> TakeRecords();

// Stops the process as a finding, naming what was wrong.
[[noreturn]] void Fail(const char* what);

inline void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

}  // namespace fuzzsupport
