// Helpers shared by the test suites: a temporary config folder that path resolution points at,
// and captures of the log lines and of the records handed to the event service.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Zerel.h"

namespace testsupport {

struct LogRecord {
    int level;
    std::wstring text;
    bool operator==(const LogRecord& other) const {
        return level == other.level && text == other.text;
    }
};
void PrintTo(const LogRecord& record, std::ostream* out);

// Collects every log line while alive.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::vector<LogRecord> Lines() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> lines_;
};

// Collects a copy of every record handed to Ovex::Report while alive.
class ReportCapture {
  public:
    ReportCapture();
    ~ReportCapture();
    std::vector<Zerel> Records() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Zerel> records_;
};

// A fresh folder with a "config" subfolder; path resolution resolves against it while alive.
class ConfigFolder {
  public:
    ConfigFolder();
    ~ConfigFolder();
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path MapPath() const { return root_ / "config" / "bigdata_map.xml"; }
    std::filesystem::path CataloguePath() const {
        return root_ / "config" / "bigdata_event_id.xml";
    }
    void WriteMap(const std::string& content) const { Write(MapPath(), content); }
    void WriteCatalogue(const std::string& content) const { Write(CataloguePath(), content); }
    static void Write(const std::filesystem::path& path, const std::string& content);

  private:
    std::filesystem::path root_;
};

// One "report" element of a map file.
std::string MapEntry(const std::string& biId, const std::string& ovexId,
                     const std::string& ulsdk = "true", const std::string& bi = "true");
// A map file whose "bigdataMap" holds `entries`.
std::string MapFile(const std::string& entries);

// Fixture: a config folder and both captures for every test.
class ConfigTest : public ::testing::Test {
  protected:
    ConfigFolder config;
    LogCapture log;
    ReportCapture reports;
};

}  // namespace testsupport
