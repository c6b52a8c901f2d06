// The shipped library's interface, read from the built file as the system's loader sees it: the
// exported classes with all their members, the event service's record limits and the two filling
// steps, nothing missing and nothing more than what the headers unavoidably bring along (members
// of the narrow string type, inline constructors, copies and assignments of platform classes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ModuleImage.h"

namespace {

// Spelled exactly as moduleimage::Readable returns them: no return types, std::string for the
// narrow string, a space after each comma. Static data members stand without parentheses. The set
// keeps the names sorted, which std::set_difference needs below.
const std::set<std::string> kInterface = {
    "BigdataMapUtil::GetInstance()",
    "BigdataMapUtil::LoadBigdataMap()",
    "BigdataMapUtil::ReloadBigdataMap()",
    "BigdataMapUtil::OvexIdFromBI(std::string const&)",
    "BigdataMapUtil::BIIdFromOvex(int)",
    "BigdataMapUtil::IsOvexIdMaped(int)",
    "BigdataMapUtil::IsBIIdMaped(std::string const&)",
    "BigdataMapUtil::IsUlsdkEnable(std::string const&)",
    "BigdataMapUtil::IsBIEnable(std::string const&)",
    "BigdataMapUtil::BigdataMapUtil()",
    "BigdataMapUtil::~BigdataMapUtil()",
    "BigdataMapUtil::UnlockReload()",
    "BigdataMapUtil::ClearStoredContent()",
    "BigdataMapUtil::ParseBigdataMap(std::string const&)",
    "BigdataMapUtil::ReadFromXMLDoc(KtXMLDocument&)",
    "BigdataMapUtil::ReadFromReportNode(KtXmlElement&)",
    "BigdataReportRouter::Init()",
    "BigdataReportRouter::NeedReportOvex(std::string const&)",
    "BigdataReportRouter::CanReportBI(std::string const&)",
    "BigdataReportRouter::CanReportUlsdk(std::string const&)",
    "BigdataReportRouter::JudgeChinaUploadChannel(std::string const&)",
    "BigdataReportRouter::JudgeOverseaUploadChannel(std::string const&)",
    "NuBiDataReportWrapper::GetInstance()",
    "NuBiDataReportWrapper::Init()",
    "NuBiDataReportWrapper::Report(int, std::vector<std::string> const&)",
    "NuBiDataReportWrapper::NuBiDataReportWrapper()",
    "NuBiDataReportWrapper::~NuBiDataReportWrapper()",
    "ZerelDataReportWrapper::Instance()",
    "ZerelDataReportWrapper::Init()",
    "ZerelDataReportWrapper::GetMsg(std::string const&, std::string const&)",
    "ZerelDataReportWrapper::SendMsg(LogInfo&)",
    "ZerelDataReportWrapper::StringToDatetime(std::string const&)",
    "ZerelDataReportWrapper::ZerelDataReportWrapper()",
    "ZerelDataReportWrapper::~ZerelDataReportWrapper()",
    "Zerel::INVALID_NUM",
    "Zerel::MAX_KEY_LEN",
    "Zerel::MAX_VALUE_LEN",
    "Zerel::MAX_PAIR_NUM",
    "Zerel::MAX_PATH_LEN",
    "Zerel::MAX_FILE_NUM",
    "Zerel::MAX_ARR_SIZE",
    "Ovex::VariadicKVPairs(Payload&, std::string&, std::string, int)",
    "Ovex::VariadicKVPairs(Payload&, std::string&, char const*, int)",
};

// True for a name the library may export without its being part of the interface. The match covers
// the whole name, so a listed class that appears only among the parameters or template arguments
// does not count.
bool IsByProduct(const std::string& name) {
    // Two alternatives: any member of the narrow string, or a listed class followed by its own
    // constructor, destructor or assignment. Group 1 is the string type, group 2 the class, and \2
    // demands that class name again: Zerel::Zerel( passes, while KtXMLDocument::KtXmlElement(
    // fails although both classes are listed. A capturing group added before the class list would
    // shift that number.
    static const std::regex byProduct(
        "std::(string|basic_string<char.*>)::.*"
        "|(KtLogger|KtXMLDocument|KtXmlElement|JsonSdk|FileInfo|TvaSoftShelf|Zerel|Payload)::"
        "(~?\\2|operator=)\\(.*");
    // The expression is static because building a regex is costly and this runs for each exported
    // name outside the interface.
    return std::regex_match(name, byProduct);
}

// Starts each name on a new line, so the list can follow the failure text directly; an empty set
// gives an empty string.
std::string Lines(const std::set<std::string>& names) {
    std::ostringstream out;
    for (const std::string& name : names) out << "\n  " << name;
    return out.str();
}

// Compares in both directions, so a lost export and an unplanned one fail separately, each with
// its own list of names.
TEST(ExportListTest, LibraryExportsExactlyItsInterface) {
    const moduleimage::Image image = moduleimage::Read(BIGDATA_LIBRARY);
    // Stops here if the file could not be read; otherwise the empty export list would report the
    // whole interface as missing.
    ASSERT_TRUE(image.read) << BIGDATA_LIBRARY;
    std::set<std::string> exported;
    for (const moduleimage::Symbol& symbol : image.exports) {
        // Several symbols can share one readable name: the Itanium ABI has separate
        // complete-object and base-object constructors, and both read as the same constructor. The
        // set merges them.
        exported.insert(moduleimage::Readable(symbol.name));
    }
    std::set<std::string> missing;
    // Both ranges must be sorted by the same order, which two sets with the default comparison
    // are.
    std::set_difference(kInterface.begin(), kInterface.end(), exported.begin(), exported.end(),
                        std::inserter(missing, missing.end()));
    std::set<std::string> extra;
    for (const std::string& name : exported) {
        // By-products are allowed but not required, so they are left out here and never looked for
        // in the missing list.
        if (kInterface.count(name) == 0 && !IsByProduct(name)) extra.insert(name);
    }
    EXPECT_TRUE(missing.empty()) << "not exported:" << Lines(missing);
    EXPECT_TRUE(extra.empty()) << "exported beyond the interface:" << Lines(extra);
}

TEST(ExportListTest, ByProductsAreOnlyStringMembersAndPlatformClassCopies) {
    const struct {
        const char* name;
        bool byProduct;
    } cases[] = {
        {"std::string::_M_mutate(unsigned long, unsigned long, char const*, unsigned long)", true},
        {"Zerel::Zerel(Zerel const&)", true},
        {"Zerel::operator=(Zerel const&)", true},
        {"KtXMLDocument::~KtXMLDocument()", true},
        {"Zerel::PutString(std::string const&, std::string const&)", false},
        {"NuServerEventClassFactory::GetInstance()", false},
        {"GetEventParamName(std::string const&, int)", false},
        {"std::vector<std::string>::_M_realloc_insert()", false},
        {"KtXMLDocument::KtXmlElement()", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsByProduct(c.name), c.byProduct) << c.name;
}

// The programs of the build (its runtime output folder): on Windows none has an export table (the
// core they link is compiled without the export macro). An ELF program's dynamic symbols
// unavoidably hold the C runtime's names and vague-linkage and copy-relocated symbols of the C++
// standard library and of the libraries it links (GoogleTest, Google Benchmark, ...), which the
// linker exports so that one definition serves the program and those libraries; nothing of our own
// code may be among them, or a library would bind to the program's copy of it.
bool IsForeignSymbol(const std::string& mangled) {
    static const std::regex foreign(
        "(?!_Z).*"  // a C name
        "|_Z(T[ISTV]|Z)?N?K?"
        "(St|Sa|Ss|Si|So|Sd|9__gnu_cxx|10__cxxabiv1|7testing|9benchmark|8nlohmann|3CLI|8tinyxml2).*"
        "|_Z(nw|na|dl|da).*"  // operator new and delete
        "|_ZT[IS]F.*");       // type information of a function type (UBSan's function check)
    return std::regex_match(mangled, foreign);
}

bool IsProgram(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.extension() == ".exe";
#else
    const auto perms = std::filesystem::status(path).permissions();
    return std::filesystem::is_regular_file(path) &&
           (perms & std::filesystem::perms::owner_exec) != std::filesystem::perms::none &&
           path.filename().string().find(".so") == std::string::npos;
#endif
}

TEST(ExportListTest, ProgramsExportNothingOfTheirOwn) {
    // The heap-counting load probe of the benchmarks exports its operator new on purpose.
    const std::set<std::string> exempt = {"bigdata_load_probe"};
    std::set<std::string> checked;
    for (const auto& entry : std::filesystem::directory_iterator(BIGDATA_PROGRAM_DIR)) {
        if (!IsProgram(entry.path()) || exempt.count(entry.path().stem().string()) != 0) continue;
        const std::string name = entry.path().filename().string();
        const moduleimage::Image image = moduleimage::Read(entry.path().string());
        if (!image.read) continue;  // a script or another file with the execute bit
        checked.insert(name);
        EXPECT_FALSE(image.exportDirectory) << name << " has an export table";
        std::set<std::string> own;
        for (const moduleimage::Symbol& symbol : image.exports) {
            if (image.exportDirectory || !IsForeignSymbol(symbol.name)) {
                own.insert(moduleimage::Readable(symbol.name));
            }
        }
        EXPECT_TRUE(own.empty()) << name << " exports:" << Lines(own);
    }
    EXPECT_EQ(checked.count(std::filesystem::path(BIGDATA_SELF).filename().string()), 1u)
        << "this program was not among those checked in " << BIGDATA_PROGRAM_DIR;
}

TEST(ExportListTest, ForeignSymbolsAreTheRuntimesAndTheLinkedLibrarys) {
    const struct {
        const char* mangled;
        bool foreign;
    } cases[] = {
        {"__bss_start", true},
        {"_ZSt4cerr", true},
        {"_ZTVNSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEE", true},
        {"_ZNKSt5ctypeIcE8do_widenEc", true},
        {"_ZZNSt8__detail18__to_chars_10_implIjEEvPcjT_E8__digits", true},
        {"_Znwm", true},
        {"_ZTVN9benchmark15ConsoleReporterE", true},
        {"_ZTIFbRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEE", true},
        {"_ZN14BigdataMapUtilC1Ev", false},
        {"_ZN9ktfileutil11ElementNameERK12KtXmlElement", false},
        {"_ZTV6Zerel", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsForeignSymbol(c.mangled), c.foreign) << c.mangled;
}

#ifdef BIGDATA_ELF_MODULES
// GNU "unique" symbols and the NODELETE flag both keep a module loaded until the process ends.
TEST(ExportListTest, ElfModulesHaveNoUniqueSymbolsAndMayBeUnloaded) {
    std::istringstream modules(BIGDATA_ELF_MODULES);
    std::string path;
    int checked = 0;
    while (std::getline(modules, path, '|')) {
        SCOPED_TRACE(path);
        const moduleimage::Image image = moduleimage::Read(path);
        ASSERT_TRUE(image.read && image.elf);
        EXPECT_FALSE(image.noDelete);
        for (const moduleimage::Symbol& symbol : image.exports) {
            EXPECT_FALSE(symbol.unique) << moduleimage::Readable(symbol.name);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}
#endif

}  // namespace
