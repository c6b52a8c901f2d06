// Reads the report map and the event catalogue the way the library does, through the file
// utility's XML reader, and tells what is wrong or suspicious in them, with file and line. It
// calls nothing of the product library, so it adds no log lines of its own.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KtXml.h"

struct Finding {
    std::string file;
    int line = 0;          // 0: the file as a whole
    std::string severity;  // "error": the library fails to load the file; "warning"
    std::string message;
};

class ConfigChecker {
  public:
    ConfigChecker(std::string mapPath, std::string cataloguePath);

    // Findings of the report map (in line order), then those of the catalogue.
    std::vector<Finding> Run();

  private:
    struct MapEntry {
        std::string biId;
        int line;
    };
    struct CatalogueEntry {
        std::string key;
        int id;
        int type;
        int line;
    };

    struct MapOwners {
        std::map<std::string, int> biLines;                           // BI id: line
        std::map<long long, std::pair<int, std::string>> ovexOwners;  // Ovex id: line, BI id
    };
    struct CatalogueKeys {
        std::map<std::string, int> managerLines;  // key: line, of the types other than 1
        std::map<std::string, int> ovexLines;     // key: line, of type 1
    };

    // Reads the file as the library's reader would and adds what stands in its way (an error,
    // with `consequence` appended; false) or what the reader would silently cut (warnings).
    bool Inspect(const std::string& file, const std::string& what, const std::string& consequence);
    // A warning for each attribute of `element` that is not among those the reader reads.
    void CheckAttributes(const std::string& file, const KtXmlElement& element,
                         const std::vector<std::string>& known);
    // The line of an entry of either file; a warning when its element is not `expected` (the
    // readers take every element after the first entry as one) and for ignored attributes.
    int CheckEntryElement(const std::string& file, const KtXmlElement& entry,
                          const std::string& expected, const std::vector<std::string>& known);
    void CheckMap();
    void CheckMapTopLevel(KtXMLDocument& document);
    void CheckMapEntry(const KtXmlElement& entry, MapOwners& owners);
    void CheckSwitches(const KtXmlElement& entry);
    bool ReadOvexId(const KtXmlElement& ovex, long long& ovexId);
    void CheckMapDuplicates(int line, const std::string& biId, long long ovexId, MapOwners& owners);
    void CheckCatalogue();
    void CheckEvent(const KtXmlElement& entry, CatalogueKeys& keys);
    void ReadEventNumbers(const KtXmlElement& entry, long long values[3]);
    void CheckParams(const KtXmlElement& entry, const std::string& key);
    void CheckTypeOne(const CatalogueKeys& keys);
    void CrossCheck();
    void Add(const std::string& file, int line, const std::string& severity,
             const std::string& message);

    std::string mapPath_;
    std::string cataloguePath_;
    std::vector<Finding> mapFindings_;
    std::vector<Finding> catalogueFindings_;
    std::vector<MapEntry> mapEntries_;
    bool catalogueRead_ = false;
    std::vector<CatalogueEntry> catalogueEntries_;  // the ones the tables keep
};
