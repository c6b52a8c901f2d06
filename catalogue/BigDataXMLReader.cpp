#include "BigDataXMLReader.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "FileInfo.h"
#include "KtXml.h"
#include "LogLine.h"
#include "ReadInt32.h"

namespace {

constexpr wchar_t kFunction[] = L"BigDataXMLReader::GetKtDataXmlInfo";

// The attribute as a signed 32-bit number, or `fallback` when it is absent, no number or out of
// range.
int32_t ReadNumber(const KtXmlElement& element, const char* name, int32_t fallback) {
    // Preset because the result of ReadConfigInt32 is ignored: a read that stores nothing leaves
    // the fallback to be returned.
    int32_t number = fallback;
    DE::ReadConfigInt32(element.Attribute(name), number);
    return number;
}

}  // namespace

bool BigDataXMLReader::GetKtDataXmlInfo(const std::string& path, EventInfoMap& managerInfoMap,
                                        EventInfoMap& ovexInfoMap) {
    logline::Write(LOG_LEVEL_INFO, kFunction, "BigDataXMLReader begin");
    managerInfoMap.clear();
    ovexInfoMap.clear();

    if (!DE::FileExists(path)) {
        logline::Write(LOG_LEVEL_INFO, kFunction, "FileExists null", path);
        return false;
    }
    KtXMLDocument document;
    if (document.LoadFile(path) != 0) {
        logline::Write(LOG_LEVEL_INFO, kFunction, "LoadFile null", path);
        return false;
    }

    for (KtXmlElement entry = document.RootElement().FirstNode("Event"); !entry.IsElementNull();
         entry = entry.NextSiblingElement("")) {
        EventInfo info;
        info.id = ReadNumber(entry, "id", 0);
        info.type = ReadNumber(entry, "type", 0);
        // A missing isBase counts as 1 here, unlike the 0 of a default EventInfo.
        info.isBase = ReadNumber(entry, "isBase", 1);
        info.level = entry.Attribute("level");
        for (KtXmlElement param = entry.FirstNode("Param"); !param.IsElementNull();
             param = param.NextSiblingElement("")) {
            std::string type = param.Attribute("type");
            info.params.emplace_back(param.Attribute("name"), std::move(type));
        }
        // The key is the text of the parsed number, so an entry without a usable id is filed under
        // "0".
        EventInfoMap& table = info.type == 1 ? ovexInfoMap : managerInfoMap;
        // The first entry of a key stays; later ones are dropped.
        table.try_emplace(std::to_string(info.id), std::move(info));
    }

    logline::Write(LOG_LEVEL_INFO, kFunction, "BigDataXMLReader end, managerInfoMap size ",
                   managerInfoMap.size(), " ovexInfoMap size ", ovexInfoMap.size());
    return true;
}
