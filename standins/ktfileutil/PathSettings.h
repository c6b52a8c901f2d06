// Settings of path resolution shared by the control calls and both FileInfo implementations.
#pragma once

#include <string>

namespace ktfileutil {

struct PathSettings {
    std::string configRoot;
    bool resolutionFails = false;
};

// A copy of the current settings, taken under their lock.
PathSettings CurrentPathSettings();

// Joins a folder and a relative path with exactly one separator between them, in the system's
// own form. One implementation per system (FileInfo_posix.cpp, FileInfo_windows.cpp).
std::string JoinPath(const std::string& folder, const std::string& relativePath);

}  // namespace ktfileutil
