// Path resolution shared by both systems, and its settings; the module lookups, the path form and
// the caller's return address are in FileInfo_posix.cpp and FileInfo_windows.cpp.
#include "PathSettings.h"

#include <mutex>

#include "FileInfo.h"
#include "FileUtilControl.h"

namespace ktfileutil {
namespace {

std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

PathSettings& Settings() {
    static PathSettings settings;
    return settings;
}

}  // namespace

PathSettings CurrentPathSettings() {
    std::lock_guard<std::mutex> guard(SettingsMutex());
    return Settings();
}

void SetConfigRoot(const std::string& folder) {
    std::lock_guard<std::mutex> guard(SettingsMutex());
    Settings().configRoot = folder;
}

void SetPathResolutionFails(bool fails) {
    std::lock_guard<std::mutex> guard(SettingsMutex());
    Settings().resolutionFails = fails;
}

}  // namespace ktfileutil

bool ktfileutil::ResolveSelfPath(const void* caller, std::string& fullPath,
                                 const std::string& relativePath) {
    const ktfileutil::PathSettings settings = ktfileutil::CurrentPathSettings();
    fullPath.clear();
    if (settings.resolutionFails) return false;
    const std::string folder =
        settings.configRoot.empty() ? ktfileutil::ModuleFolder(caller) : settings.configRoot;
    if (folder.empty()) return false;
    fullPath = ktfileutil::JoinPath(folder, relativePath);
    return true;
}
