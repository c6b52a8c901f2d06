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

// FileInfo::GetSelfFullFilePath for the module whose code holds `caller`: the configured root
// when set, else that module's folder, joined with `relativePath`. Shared by both systems; each
// system's file finds the caller's return address in its own way.
bool ResolveSelfPath(const void* caller, std::string& fullPath, const std::string& relativePath);

}  // namespace ktfileutil
