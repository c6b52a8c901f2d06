/*
 * Keeps one shared settings object behind a mutex: each setter changes a single field under the
 * lock, and readers get a whole copy, so later changes do not reach a copy already taken.
 */
#include "PathSettings.h"

#include <mutex>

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

// An empty folder adds no separator, so "a.xml" stays relative instead of becoming "/a.xml".
std::string JoinPath(const std::string& folder, const std::string& relativePath) {
    if (folder.empty()) return relativePath;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + relativePath;
    return folder + "/" + relativePath;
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
