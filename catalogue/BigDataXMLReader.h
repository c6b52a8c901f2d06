// Reader of the event catalogue file config/bigdata_event_id.xml. Stateless; the catalogue store
// holds its exclusive lock while the reader fills its tables.
#pragma once

#include <string>

#include "EventInfo.h"

class BigDataXMLReader {
  public:
    // Empties both tables, then fills them from the file at `path`: entries of type 1 go to
    // `ovexInfoMap`, all others to `managerInfoMap`; the first entry of a key wins. True when the
    // file was found and parsed (also when it holds no entry).
    static bool GetKtDataXmlInfo(const std::string& path, EventInfoMap& managerInfoMap,
                                 EventInfoMap& ovexInfoMap);
};
