// A config folder written for one benchmark run: config/bigdata_map.xml and
// config/bigdata_event_id.xml describing the same `events` events, 4 to 32 parameters each, in a
// fresh temporary folder that is removed again with the object. The in-memory model of the same
// events lets the floors build their plain tables without reading the files.
//
// Thread safety: immutable once made; any thread may read it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct GeneratedEvent {
    std::string biId;
    int ovexId = 0;
    int type = 0;
    bool ulsdkEnable = false;
    bool biEnable = false;
    std::vector<std::string> paramNames;
};

class GeneratedConfig {
  public:
    // Writes both files for `events` events under a new folder in the system's temporary folder.
    explicit GeneratedConfig(size_t events);
    ~GeneratedConfig();
    GeneratedConfig(const GeneratedConfig&) = delete;
    GeneratedConfig& operator=(const GeneratedConfig&) = delete;

    // The folder that holds "config/"; what path resolution is pointed at.
    const std::string& Root() const { return root_; }
    std::string MapPath() const { return root_ + "/config/bigdata_map.xml"; }
    std::string CataloguePath() const { return root_ + "/config/bigdata_event_id.xml"; }
    const std::vector<GeneratedEvent>& Events() const { return events_; }

    // The event at `index`; its parameter count is 4 + index % 29 and its type 6 when index % 5 is
    // 3, so the index picks both.
    static std::string BiIdOf(size_t index);
    static size_t ParamCountOf(size_t index) { return 4 + index % 29; }

  private:
    std::string root_;
    std::vector<GeneratedEvent> events_;
};
