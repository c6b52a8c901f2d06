/*
 * Writes the configuration the unload tests give the library and checks the probe's answers
 * against it. The ids and switches in the XML reappear as expected values in the check, so both
 * must change together. The tests write the files before the library is loaded and check after the
 * probe has run.
 */
#include "ProbeHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace probehost {
namespace {

// A failed ASSERT returns only from this function; the caller goes on, with the failure recorded.
void Write(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

}  // namespace

void WriteConfig(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "config");
    Write(folder / "config" / "bigdata_map.xml",
          "<bigdataMap>"
          "<report><ovex id=\"9001\"/><hostApp id=\"619001200\"/>"
          "<ulsdkReport enable=\"true\"/><biReport enable=\"true\"/></report>"
          "<report><ovex id=\"9700\"/><hostApp id=\"700\"/>"
          "<ulsdkReport enable=\"false\"/><biReport enable=\"true\"/></report>"
          "</bigdataMap>");
    Write(folder / "config" / "bigdata_event_id.xml",
          "<events><Event id=\"700\" type=\"4\" isBase=\"0\" level=\"1\">"
          "<Param name=\"a\" type=\"std::string\"/><Param name=\"b\" type=\"std::string\"/>"
          "</Event></events>");
}

// EXPECT lets one run show every wrong answer. The first report gives 619001200 to 9001, the
// second 9700 to "700" with ulsdkReport off.
void ExpectTablesAndChannels(const UnloadProbeResult& result) {
    EXPECT_TRUE(result.mapLoaded);
    EXPECT_TRUE(result.mapReloaded);
    EXPECT_EQ(result.ovexOf619001200, 9001);
    EXPECT_STREQ(result.biOf9700, "700");
    EXPECT_TRUE(result.ovexMapped);
    EXPECT_TRUE(result.biMapped);
    EXPECT_FALSE(result.ulsdkOf700);
    EXPECT_TRUE(result.biOf700);
    EXPECT_TRUE(result.reported);
    EXPECT_TRUE(result.messageSent);
    EXPECT_EQ(result.invalidNum, -1);
    EXPECT_EQ(result.maxFileNum, 10u);
}

}  // namespace probehost
