// Product adaptation stand-in: a plugin set and a property table, compared byte for byte.
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>

#include "ProdfitControl.h"
#include "TvaSoftShelf.h"

namespace {

// `mutex` guards the three other members: queries take it shared, so they can run side by side,
// and changes take it exclusively.
struct Settings {
    std::shared_mutex mutex;
    std::set<std::string> plugins;
    std::map<std::string, std::string> properties;
    prodfit::QueryObserver observer;
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// The observer runs with no lock held, so it may change the settings itself; the answer is
// taken after it returns.
void Notify(const char* kind, const std::string& name, const std::string& value) {
    prodfit::QueryObserver observer;
    {
        std::shared_lock<std::shared_mutex> guard(Current().mutex);
        // Calling a copy keeps the function alive even if SetQueryObserver replaces it meanwhile;
        // a query already past this point may therefore still call the old observer once.
        observer = Current().observer;
    }
    if (observer) observer(kind, name, value);
}

}  // namespace

TvaSoftShelf* TvaSoftShelf::GetInstance() {
    static TvaSoftShelf instance;
    return &instance;
}

bool TvaSoftShelf::IsSupportPlugin(const std::string& plugin) const {
    // Must come before the lock below: an observer that changes the settings needs the mutex
    // exclusively and would otherwise wait on its own thread's shared lock.
    Notify("plugin", plugin, std::string());
    Settings& settings = Current();
    std::shared_lock<std::shared_mutex> guard(settings.mutex);
    return settings.plugins.count(plugin) != 0;
}

bool TvaSoftShelf::IsSupportProperty(const std::string& name, const std::string& value) const {
    Notify("property", name, value);
    Settings& settings = Current();
    std::shared_lock<std::shared_mutex> guard(settings.mutex);
    // find() rather than operator[], which would insert a missing name while only a shared lock is
    // held. An unknown property is unsupported for every value, even the empty one.
    const auto it = settings.properties.find(name);
    return it != settings.properties.end() && it->second == value;
}

namespace prodfit {

void SetPlugins(const std::vector<std::string>& plugins) {
    Settings& settings = Current();
    std::unique_lock<std::shared_mutex> guard(settings.mutex);
    // The earlier set is dropped as a whole, not merged, and duplicates in the list collapse.
    settings.plugins = std::set<std::string>(plugins.begin(), plugins.end());
}

void SetProperty(const std::string& name, const std::string& value) {
    Settings& settings = Current();
    std::unique_lock<std::shared_mutex> guard(settings.mutex);
    settings.properties[name] = value;
}

// The observer is not touched, so it goes on seeing queries after a reset; SetQueryObserver with
// an empty function removes it.
void Reset() {
    Settings& settings = Current();
    std::unique_lock<std::shared_mutex> guard(settings.mutex);
    settings.plugins.clear();
    settings.properties.clear();
}

void SetQueryObserver(QueryObserver observer) {
    Settings& settings = Current();
    std::unique_lock<std::shared_mutex> guard(settings.mutex);
    settings.observer = std::move(observer);
}

}  // namespace prodfit
