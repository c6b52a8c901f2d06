/*
 * Writes an event map and an event catalogue as XML into a fresh temporary folder and keeps the
 * same events in memory. One loop derives each event from its index alone and adds it to both
 * texts and to the list, so the three agree and every run gets the same events. The files are
 * written once the texts are complete, and the destructor deletes the folder.
 */
#include "GeneratedConfig.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Region classes as the router reads them, with some events of class 1 and 0 among them.
constexpr int kTypes[] = {2, 4, 0, 6, 1};

// Writes the whole text or throws with the path. The result of fclose counts too, because buffered
// bytes may reach the disk only then, and a full disk would show up there.
void WriteFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        if (file != nullptr) std::fclose(file);
        throw std::runtime_error("cannot write " + path);
    }
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string GeneratedConfig::BiIdOf(size_t index) { return std::to_string(700000000 + index); }

GeneratedConfig::GeneratedConfig(size_t events) {
    // mkdtemp replaces the six X in place, so it needs a writable string. Afterwards `pattern`
    // holds the real folder name.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bigdata-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    std::filesystem::create_directory(root_ + "/config");

    events_.reserve(events);
    std::string map = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<bigdataMap>\n";
    std::string catalogue = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Events>\n";
    for (size_t i = 0; i < events; ++i) {
        GeneratedEvent event;
        event.biId = BiIdOf(i);
        event.ovexId = static_cast<int>(100000 + i);
        // Index 28 gives the ids 700000028 and 100028, type kTypes[3] = 6, ulsdkEnable true since
        // 28 is even, and biEnable true since 28 is no multiple of 3.
        event.type = kTypes[i % 5];
        event.ulsdkEnable = i % 2 == 0;
        event.biEnable = i % 3 != 0;
        for (size_t p = 0; p < ParamCountOf(i); ++p) {
            event.paramNames.push_back("param_" + std::to_string(p));
        }

        map += "  <report>\n    <hostApp id=\"" + event.biId + "\"/>\n    <ovex id=\"" +
               std::to_string(event.ovexId) + "\"/>\n    <ulsdkReport enable=\"" +
               (event.ulsdkEnable ? "true" : "false") + "\"/>\n    <biReport enable=\"" +
               (event.biEnable ? "true" : "false") + "\"/>\n  </report>\n";

        catalogue += "  <Event id=\"" + event.biId + "\" type=\"" + std::to_string(event.type) +
                     "\" isBase=\"" + (i % 4 == 0 ? "1" : "0") + "\" level=\"" +
                     std::to_string(i % 3) + "\">\n";
        for (const std::string& name : event.paramNames) {
            catalogue += "    <Param name=\"" + name + "\" type=\"std::string\"/>\n";
        }
        catalogue += "  </Event>\n";
        // Moved only after both texts have been extended, as they read its fields.
        events_.push_back(std::move(event));
    }
    map += "</bigdataMap>\n";
    catalogue += "</Events>\n";
    WriteFile(MapPath(), map);
    WriteFile(CataloguePath(), catalogue);
}

GeneratedConfig::~GeneratedConfig() {
    // The error_code form does not report failures by exception, which must not leave a
    // destructor. A folder that cannot be removed simply stays.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}
