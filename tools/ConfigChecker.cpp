/*
 * Looks for what makes the library reject, ignore or misread parts of the two config files, and
 * returns it as findings with file, line and severity. Run() checks the map, then the catalogue,
 * then one against the other; the last step works only from mapEntries_, catalogueEntries_ and
 * catalogueRead_, which the first two leave behind, so the order is fixed. Each file is first
 * inspected as raw XML and then parsed with the KtXml classes and walked entry by entry. Findings
 * are collected per file and sorted by line at the end.
 */
#include "ConfigChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "BuiltInParamNames.h"
#include "KtXml.h"
#include "ReadInt32.h"
#include "XmlInspect.h"

namespace {

// Each way of failing has its own value because NumberProblem() words each one differently.
enum class Number { Ok, Absent, NotANumber, OutOf64, OutOf32 };

// Reads an attribute as the library's readers do, without logging.
Number ReadAttributeNumber(const KtXmlElement& element, const std::string& name, long long& value) {
    // Tested before the text is read, so that a missing attribute is reported as missing and an
    // empty one as not a number. The caller's value changes only when the result is Ok.
    if (!ktfileutil::HasAttribute(element, name)) return Number::Absent;
    int32_t number = 0;
    switch (DE::ReadInt32(element.Attribute(name), number)) {
        case DE::NumberReading::kOk:
            value = number;
            return Number::Ok;
        case DE::NumberReading::kNotANumber:
            return Number::NotANumber;
        case DE::NumberReading::kOutOf64Bits:
            return Number::OutOf64;
        case DE::NumberReading::kOutOf32Bits:
            return Number::OutOf32;
    }
    // Reached only if ReadInt32() returns a value outside the cases above.
    return Number::NotANumber;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Tag(const std::string& name) { return "<" + name + ">"; }

// Why an attribute gives no usable number; empty when it does.
std::string NumberProblem(Number status, const KtXmlElement& element, const std::string& name) {
    // The parts join into messages such as: <ovex> "id" "abc" is not a number. Callers append the
    // consequence after a colon, so the text has no full stop.
    const std::string what = Tag(ktfileutil::ElementName(element)) + " " + Quoted(name);
    const std::string text = Quoted(element.Attribute(name));
    switch (status) {
        case Number::Ok:
            return std::string();
        case Number::Absent:
            return what + " is missing";
        case Number::NotANumber:
            return what + " " + text + " is not a number";
        case Number::OutOf64:
            return what + " " + text + " is out of the 64-bit range";
        case Number::OutOf32:
            return what + " " + text + " is out of the 32-bit range";
    }
    return std::string();
}

// A readable number written otherwise than in its plain decimal form (42abc, " 42", 042, +42).
std::string OddSpelling(const KtXmlElement& element, const std::string& name, long long value) {
    const std::string text = element.Attribute(name);
    // Printing the number back and comparing texts covers every unusual spelling in one test:
    // "042" is read as 42, prints as "42" and so differs.
    if (text == std::to_string(value)) return std::string();
    return Tag(ktfileutil::ElementName(element)) + " " + Quoted(name) + " " + Quoted(text) +
           " is read as " + std::to_string(value);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An "enable" value that is not "true" but looks meant as on: true in another case or with
// blanks around it, or 1.
bool LooksMeantAsTrue(const std::string& value) {
    const auto first = value.find_first_not_of(" \t\r\n");
    // An empty or all-blank value stops here; below, both positions are known to exist.
    if (first == std::string::npos) return false;
    const auto last = value.find_last_not_of(" \t\r\n");
    // For " True " first is 1 and last is 4, so four characters are taken and lowered to "true".
    // The exact text "true" passes as well, so the caller has to rule it out first.
    const std::string core = Lower(value.substr(first, last - first + 1));
    return core == "true" || core == "1" || core == "yes" || core == "on";
}

// Why the file cannot be read as XML, in a finding's words; `what` names the file ("the report
// map"). The missing file keeps the plain wording of earlier versions.
std::string ProblemText(const std::string& what, const ktfileutil::XmlFileReport& report) {
    // The reason goes in brackets after most problems; the case of malformed XML ignores this and
    // puts it after a colon.
    const std::string detail = report.reason.empty() ? "" : " (" + report.reason + ")";
    switch (report.problem) {
        case ktfileutil::FileProblem::kNone:
            return std::string();
        case ktfileutil::FileProblem::kMissing:
            return what + " file does not exist";
        case ktfileutil::FileProblem::kNotWellFormed:
            return what + " is not well-formed XML" +
                   (report.reason.empty() ? "" : ": " + report.reason);
        case ktfileutil::FileProblem::kNotRegularFile:
        case ktfileutil::FileProblem::kSymlinkLoop:
        case ktfileutil::FileProblem::kTooLarge:
            return what + " is " + ktfileutil::Describe(report.problem) + detail;
        case ktfileutil::FileProblem::kNoPermission:
            return what +
                   " cannot be read: no permission to read it or to search a folder on its "
                   "path" +
                   detail;
        case ktfileutil::FileProblem::kReadError:
            return what + " " + ktfileutil::Describe(report.problem) + detail;
    }
    return what + " " + ktfileutil::Describe(report.problem) + detail;
}

// The edits (insert, delete, change a character, swap two neighbours) that make `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b) {
    // The cell d[i][j] holds the edits that turn the first i characters of a into the first j of
    // b. The extra row and column stand for the empty prefix, so empty strings need no special
    // case.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Reaching an empty text takes i deletions, and starting from one takes j insertions.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Counts two swapped neighbours as one edit: for "tpye" and "type" the cell at 3, 3
            // becomes d[1][1] + 1 = 1, where changing both characters would cost 2. The tests on i
            // and j come first because the unsigned index i - 2 would wrap around at 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The known name that `name` is likely a misspelling of (case aside, one edit for a short name,
// two for a longer one); empty when none is.
std::string NearestName(const std::string& name, const std::vector<std::string>& known) {
    const std::string lowered = Lower(name);
    std::string nearest;
    size_t best = 0;
    for (const std::string& each : known) {
        const size_t distance = EditDistance(lowered, Lower(each));
        // The limit follows the length of the known name, not of the one found: "naem" is one swap
        // from "name" and passes, while two edits are accepted only from five characters on, as
        // for "level".
        const size_t allowed = each.size() <= 4 ? 1 : 2;
        // An empty nearest means no match yet, so the initial 0 in best is never compared. On
        // equal distances the name listed first is kept.
        if (distance <= allowed && (nearest.empty() || distance < best)) {
            nearest = each;
            best = distance;
        }
    }
    return nearest;
}

}  // namespace

ConfigChecker::ConfigChecker(std::string mapPath, std::string cataloguePath)
    : mapPath_(std::move(mapPath)), cataloguePath_(std::move(cataloguePath)) {}

void ConfigChecker::Add(const std::string& file, int line, const std::string& severity,
                        const std::string& message) {
    // Only the path decides the list, so callers must pass mapPath_ or cataloguePath_ unchanged;
    // any text other than mapPath_ lands with the catalogue.
    auto& findings = file == mapPath_ ? mapFindings_ : catalogueFindings_;
    findings.push_back(Finding{file, line, severity, message});
}

// Returns false, with the error already added, when the file cannot be used, so callers just
// return. The consequence is appended to that error as it stands and brings its own punctuation.
// NUL warnings do not stop the check, because the file can still be parsed.
bool ConfigChecker::Inspect(const std::string& file, const std::string& what,
                            const std::string& consequence) {
    const ktfileutil::XmlFileReport report = ktfileutil::InspectXmlFile(file);
    if (report.problem != ktfileutil::FileProblem::kNone) {
        Add(file, report.line, "error", ProblemText(what, report) + consequence);
        return false;
    }
    for (const int line : report.nulReferenceLines) {
        Add(file, line, "warning",
            "a character reference to NUL (&#0;) cuts the id or value that holds it: the reader "
            "sees only the text before it");
    }
    if (report.nulByteLine != 0) {
        Add(file, report.nulByteLine, "warning",
            "a NUL byte ends the document here: the reader ignores everything after it");
    }
    return true;
}

std::vector<Finding> ConfigChecker::Run() {
    // Everything from an earlier run is cleared, so a second call reports the files as they are
    // now and repeats nothing.
    mapFindings_.clear();
    catalogueFindings_.clear();
    mapEntries_.clear();
    catalogueEntries_.clear();
    catalogueRead_ = false;
    // Memory running out while a file is checked is that file's finding, as when it runs out
    // while the file is read.
    const auto guarded = [this](const std::string& file, const char* what,
                                void (ConfigChecker::*step)()) {
        try {
            (this->*step)();
        } catch (const std::bad_alloc&) {
            Add(file, 0, "error",
                std::string(what) + " is too large for memory: checking it ran out of memory");
        }
    };
    guarded(mapPath_, "the report map", &ConfigChecker::CheckMap);
    guarded(cataloguePath_, "the event catalogue", &ConfigChecker::CheckCatalogue);
    // Has to follow both checks, whose entries it compares, and to precede the sorting, because
    // its findings belong among those of the map.
    guarded(mapPath_, "the report map with the catalogue", &ConfigChecker::CrossCheck);
    const auto byLine = [](const Finding& a, const Finding& b) { return a.line < b.line; };
    std::stable_sort(mapFindings_.begin(), mapFindings_.end(), byLine);
    std::stable_sort(catalogueFindings_.begin(), catalogueFindings_.end(), byLine);
    std::vector<Finding> all = mapFindings_;
    all.insert(all.end(), catalogueFindings_.begin(), catalogueFindings_.end());
    return all;
}

// An empty list of known names means that the reader takes no attribute from this element, so each
// attribute found is reported, apart from those for XML tools.
void ConfigChecker::CheckAttributes(const std::string& file, const KtXmlElement& element,
                                    const std::vector<std::string>& known) {
    const std::string tag = Tag(ktfileutil::ElementName(element));
    for (const std::string& name : ktfileutil::AttributeNames(element)) {
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        // Namespace declarations and prefixed attributes (xsi:...) are for XML tools.
        if (name == "xmlns" || name.find(':') != std::string::npos) continue;
        // With "lvel" on an Event the message ends: reads only "id", "type", "isBase", "level" (a
        // misspelling of "level"?). The hint appears only when NearestName() finds a close match.
        std::string message = tag + " attribute " + Quoted(name) + " is ignored: the reader ";
        if (known.empty()) {
            message += "reads no attribute of " + tag;
        } else {
            std::string names;
            for (const std::string& each : known) {
                names += (names.empty() ? "" : ", ") + Quoted(each);
            }
            message += "reads only " + names;
            const std::string nearest = NearestName(name, known);
            if (!nearest.empty()) message += " (a misspelling of " + Quoted(nearest) + "?)";
        }
        Add(file, ktfileutil::ElementLine(element), "warning", message);
    }
}

void ConfigChecker::CheckMap() {
    const std::string& file = mapPath_;
    if (!Inspect(file, "the report map", "; the library keeps what it had loaded before")) return;
    KtXMLDocument document;
    // This second reading uses the KtXml parser, and its verdict counts even if the inspection
    // found nothing wrong. It gives no line, hence the 0.
    if (document.LoadFile(file) != 0) {
        Add(file, 0, "error",
            "the report map is not well-formed XML; the library keeps what it had loaded before");
        return;
    }
    // Looked up by name, so other top-level elements may stand before it; CheckMapTopLevel() warns
    // about those.
    const KtXmlElement root = document.FirstNode("bigdataMap");
    if (root.IsElementNull()) {
        const KtXmlElement other = document.RootElement();
        Add(file, ktfileutil::ElementLine(other), "error",
            "no top-level <bigdataMap> element: the report map fails to load");
        return;
    }
    CheckMapTopLevel(document);
    CheckAttributes(file, root, {});
    KtXmlElement entry = root.FirstNode("report");
    if (entry.IsElementNull()) {
        // Only a warning, since a map without entries still loads.
        Add(file, ktfileutil::ElementLine(root), "warning",
            "<bigdataMap> holds no <report> entry: every BI id is unmapped");
        return;
    }
    MapOwners owners;
    // Only the first entry is found by its name; the empty name then steps to the next sibling
    // whatever it is called. A misspelled <reprot> after the first <report> is therefore checked
    // as an entry, while anything before the first <report> is not visited.
    for (; !entry.IsElementNull(); entry = entry.NextSiblingElement("")) {
        CheckMapEntry(entry, owners);
    }
}

// Only the first top-level <bigdataMap> is read; every other top-level element is ignored.
void ConfigChecker::CheckMapTopLevel(KtXMLDocument& document) {
    bool rootSeen = false;
    for (KtXmlElement top = document.RootElement(); !top.IsElementNull();
         top = top.NextSiblingElement("")) {
        const std::string name = ktfileutil::ElementName(top);
        // The test on rootSeen lets one <bigdataMap> through; a second one falls to the warning
        // below and is reported as coming after the first.
        if (!rootSeen && name == "bigdataMap") {
            rootSeen = true;
            continue;
        }
        Add(mapPath_, ktfileutil::ElementLine(top), "warning",
            "top-level " + Tag(name) + (rootSeen ? " after" : " before") +
                " <bigdataMap> is ignored: the reader reads only the first <bigdataMap>");
    }
}

// Does what entries of both files have in common and returns the entry's line, which callers use
// for their own findings. A wrong element name is only a warning, because the entry is read all
// the same.
int ConfigChecker::CheckEntryElement(const std::string& file, const KtXmlElement& entry,
                                     const std::string& expected,
                                     const std::vector<std::string>& known) {
    const int line = ktfileutil::ElementLine(entry);
    const std::string name = ktfileutil::ElementName(entry);
    if (name != expected) {
        Add(file, line, "warning",
            Tag(name) + " follows the first " + Tag(expected) + " and is read as an entry");
    }
    CheckAttributes(file, entry, known);
    return line;
}

void ConfigChecker::CheckMapEntry(const KtXmlElement& entry, MapOwners& owners) {
    const std::string& file = mapPath_;
    const int line = CheckEntryElement(file, entry, "report", {});
    // All absent parts are gathered into one error, for example: entry lacks <ovex>, <biReport>.
    std::string missing;
    for (const char* part : {"ovex", "hostApp", "ulsdkReport", "biReport"}) {
        if (entry.FirstNode(part).IsElementNull()) {
            missing += (missing.empty() ? "" : ", ") + Tag(part);
        }
    }
    if (!missing.empty()) {
        Add(file, line, "error", "entry lacks " + missing + ": the report map fails to load");
        // Nothing below can work without the four parts. The entry is not added to mapEntries_, so
        // CrossCheck() says nothing more about it.
        return;
    }
    const KtXmlElement hostApp = entry.FirstNode("hostApp");
    CheckAttributes(file, hostApp, {"id"});
    // The check goes on after this warning: the entry counts under the empty id and takes part in
    // the search for duplicates like any other.
    if (!ktfileutil::HasAttribute(hostApp, "id")) {
        Add(file, ktfileutil::ElementLine(hostApp), "warning",
            "<hostApp> has no \"id\": the entry is stored under the empty BI id");
    }
    CheckSwitches(entry);
    long long ovexId = -1;
    // An unusable Ovex id has already been reported as an error, so the entry is left out of the
    // duplicate search and of mapEntries_.
    if (!ReadOvexId(entry.FirstNode("ovex"), ovexId)) return;
    const std::string biId = hostApp.Attribute("id");
    CheckMapDuplicates(line, biId, ovexId, owners);
    // Repeated BI ids are added too; CrossCheck() reports each id once.
    mapEntries_.push_back(MapEntry{biId, line});
}

void ConfigChecker::CheckSwitches(const KtXmlElement& entry) {
    for (const char* part : {"ulsdkReport", "biReport"}) {
        const KtXmlElement element = entry.FirstNode(part);
        CheckAttributes(mapPath_, element, {"enable"});
        const std::string value = element.Attribute("enable");
        // Only near misses are reported: "True" or "1" gets a warning, while "false" and other
        // plain refusals pass in silence.
        if (value != "true" && LooksMeantAsTrue(value)) {
            Add(mapPath_, ktfileutil::ElementLine(element), "warning",
                Tag(part) + " \"enable\" " + Quoted(value) +
                    " is read as false: only \"true\" switches the channel on");
        }
    }
}

// Accepts 0 to 2147483647. So "-5" is reported as negative and "2147483648" as out of the 32-bit
// range, both as errors, while "042" is accepted as 42 with a warning.
bool ConfigChecker::ReadOvexId(const KtXmlElement& ovex, long long& ovexId) {
    CheckAttributes(mapPath_, ovex, {"id"});
    const Number status = ReadAttributeNumber(ovex, "id", ovexId);
    // The status is tested first because ovexId holds a number read from the file only when it is
    // Ok.
    if (status != Number::Ok || ovexId < 0) {
        const std::string problem =
            status != Number::Ok ? NumberProblem(status, ovex, "id")
                                 : "<ovex> \"id\" " + Quoted(ovex.Attribute("id")) + " is negative";
        Add(mapPath_, ktfileutil::ElementLine(ovex), "error",
            problem + ": the report map fails to load");
        return false;
    }
    const std::string odd = OddSpelling(ovex, "id", ovexId);
    if (!odd.empty()) Add(mapPath_, ktfileutil::ElementLine(ovex), "warning", odd);
    return true;
}

void ConfigChecker::CheckMapDuplicates(int line, const std::string& biId, long long ovexId,
                                       MapOwners& owners) {
    // Both lookups have to come before the two writes at the end, or the entry would find itself.
    const auto known = owners.biLines.find(biId);
    if (known != owners.biLines.end()) {
        Add(mapPath_, line, "warning",
            "BI id " + Quoted(biId) + " is listed again (first on line " +
                std::to_string(known->second) + "): this later entry wins");
    }
    const auto owner = owners.ovexOwners.find(ovexId);
    if (owner != owners.ovexOwners.end() && owner->second.second != biId) {
        Add(mapPath_, line, "warning",
            "Ovex id " + std::to_string(ovexId) + " is mapped again (first from BI id " +
                Quoted(owner->second.second) + " on line " + std::to_string(owner->second.first) +
                "): BIIdFromOvex gives " + Quoted(biId));
    }
    owners.biLines[biId] = line;
    owners.ovexOwners[ovexId] = {line, biId};
}

void ConfigChecker::CheckCatalogue() {
    const std::string& file = cataloguePath_;
    if (!Inspect(file, "the event catalogue", "")) return;
    KtXMLDocument document;
    if (document.LoadFile(file) != 0) {
        Add(file, 0, "error", "the event catalogue is not well-formed XML");
        return;
    }
    // Set even if the catalogue turns out to hold no entry: CrossCheck() may then rightly call
    // every mapped id unlisted, which it could not do for a file that was never parsed.
    catalogueRead_ = true;
    // Unlike the map's root, this one is taken by position and may have any name, so only elements
    // after it can be ignored.
    const KtXmlElement root = document.RootElement();
    for (KtXmlElement top = root.NextSiblingElement(""); !top.IsElementNull();
         top = top.NextSiblingElement("")) {
        Add(file, ktfileutil::ElementLine(top), "warning",
            "top-level " + Tag(ktfileutil::ElementName(top)) + " after the root element " +
                Tag(ktfileutil::ElementName(root)) +
                " is ignored: the reader reads only the first top-level element");
    }
    CheckAttributes(file, root, {});
    KtXmlElement entry = root.FirstNode("Event");
    if (entry.IsElementNull()) {
        Add(file, ktfileutil::ElementLine(root), "warning",
            Tag(ktfileutil::ElementName(root)) + " holds no <Event> entry: the catalogue is empty");
        return;
    }
    CatalogueKeys keys;
    for (; !entry.IsElementNull(); entry = entry.NextSiblingElement("")) CheckEvent(entry, keys);
    // Must wait until all events are seen, because a single event of another type, even the last,
    // changes what lookups do with type 1.
    CheckTypeOne(keys);
}

void ConfigChecker::CheckEvent(const KtXmlElement& entry, CatalogueKeys& keys) {
    const std::string& file = cataloguePath_;
    const int line = CheckEntryElement(file, entry, "Event", {"id", "type", "isBase", "level"});
    // In the order id, type, isBase, which is also the order of kFields in ReadEventNumbers(). All
    // three are overwritten there, by the number read or by its fallback.
    long long values[3] = {0, 0, 1};
    ReadEventNumbers(entry, values);
    // Each value has passed a 32-bit reading or is a fallback of 0 or 1, so the conversion loses
    // nothing.
    const int id = static_cast<int>(values[0]);
    const int type = static_cast<int>(values[1]);
    // The key comes from the number and not from the text, so "042" and "42" are the same event
    // and collide.
    const std::string key = std::to_string(id);
    // Comes before the duplicate test, so the parameters of an entry that is dropped are checked
    // as well.
    CheckParams(entry, key);
    // Type 1 has a table of its own: id 10 with type 1 and id 10 with type 2 do not collide, while
    // types 2 and 3 share a table and do.
    auto& lines = type == 1 ? keys.ovexLines : keys.managerLines;
    const auto earlier = lines.find(key);
    if (earlier != lines.end()) {
        Add(file, line, "warning",
            "Event id " + key + " collides with the entry on line " +
                std::to_string(earlier->second) + ": this later entry is dropped");
        // The first entry wins here, the reverse of the map, where the later one does. The dropped
        // entry stays out of catalogueEntries_, so the later steps see only what the reader keeps.
        return;
    }
    lines[key] = line;
    catalogueEntries_.push_back(CatalogueEntry{key, id, type, line});
}

// "id", "type" and "isBase" as the reader takes them, with what it does when it cannot.
void ConfigChecker::ReadEventNumbers(const KtXmlElement& entry, long long values[3]) {
    struct Field {
        const char* name;
        long long fallback;
        const char* consequence;
    };
    // The position in this table is the index into values, so its order must match what
    // CheckEvent() takes out.
    static const Field kFields[] = {
        {"id", 0, "the entry is stored under id 0, which parameter naming never uses"},
        {"type", 0, "type 0 is taken, so the router never sends the event to Ovex"},
        {"isBase", 1, "isBase 1 is taken"},
    };
    const int line = ktfileutil::ElementLine(entry);
    for (int i = 0; i < 3; ++i) {
        long long value = 0;
        const Number status = ReadAttributeNumber(entry, kFields[i].name, value);
        if (status == Number::Ok) {
            values[i] = value;
            const std::string odd = OddSpelling(entry, kFields[i].name, value);
            if (!odd.empty()) Add(cataloguePath_, line, "warning", odd);
        } else {
            // With type "x" the value becomes 0 and the warning reads: <Event> "type" "x" is not a
            // number: type 0 is taken, and so on. A bad number here is never an error, because the
            // entry is still stored.
            values[i] = kFields[i].fallback;
            Add(cataloguePath_, line, "warning",
                NumberProblem(status, entry, kFields[i].name) + ": " + kFields[i].consequence);
        }
    }
}

void ConfigChecker::CheckParams(const KtXmlElement& entry, const std::string& key) {
    int position = 0;
    // As with entries, only the first <Param> is found by name, and each later sibling counts as a
    // parameter. The position rises for all of them, so a stray element shifts the numbers of
    // those after it.
    for (KtXmlElement param = entry.FirstNode("Param"); !param.IsElementNull();
         param = param.NextSiblingElement(""), ++position) {
        const int line = ktfileutil::ElementLine(param);
        const std::string name = ktfileutil::ElementName(param);
        if (name != "Param") {
            Add(cataloguePath_, line, "warning",
                Tag(name) + " follows the first <Param> and is read as a parameter");
        }
        CheckAttributes(cataloguePath_, param, {"name", "type"});
        // An empty name and a missing one have the same effect; they are told apart below only for
        // the wording.
        if (!param.Attribute("name").empty()) continue;
        const bool given = ktfileutil::HasAttribute(param, "name");
        Add(cataloguePath_, line, "warning",
            Tag(name) + (given ? " \"name\" is empty" : " has no \"name\"") + ": parameter " +
                std::to_string(position) + " of event " + key + " is sent under the empty name");
    }
}

// Lookups use the table of type 1 only while the catalogue holds no event of another type.
void ConfigChecker::CheckTypeOne(const CatalogueKeys& keys) {
    // With no event of another type the table of type 1 is the one in use, and there is nothing to
    // warn about.
    if (keys.managerLines.empty()) return;
    for (const CatalogueEntry& kept : catalogueEntries_) {
        if (kept.type != 1) continue;
        Add(cataloguePath_, kept.line, "warning",
            "Event " + kept.key +
                " has type 1: while the catalogue holds events of other types, lookups never "
                "return it");
    }
}

void ConfigChecker::CrossCheck() {
    // Without a parsed catalogue every mapped id would look unlisted, and the real problem already
    // has its own finding.
    if (!catalogueRead_) return;
    // Lookups use the table of the other types while it holds anything, else that of type 1.
    bool anyOther = false;
    for (const CatalogueEntry& entry : catalogueEntries_) anyOther = anyOther || entry.type != 1;
    std::set<std::string> listed;
    for (const CatalogueEntry& entry : catalogueEntries_) {
        // Keeps the entries of the table that lookups use. With 10 of type 1 and 20 of type 2,
        // anyOther is true and only 20 is listed, so a mapped 10 is reported; with 10 alone,
        // anyOther is false and 10 is listed. Id 0 is left out because parameter naming never uses
        // it.
        if ((entry.type != 1) == anyOther && entry.id != 0) listed.insert(entry.key);
    }
    std::set<std::string> reported;
    for (const MapEntry& entry : mapEntries_) {
        // The insertion fails for an id already reported, so one mapped twice gets a single
        // warning, at its first entry. Ids are compared as text: "042" in the map does not match
        // the key "42" that the catalogue's number gives.
        if (listed.count(entry.biId) != 0 || !reported.insert(entry.biId).second) continue;
        const std::string naming = IsBuiltInEvent(entry.biId)
                                       ? "only the built-in names of its first two parameters"
                                       : "no names for its parameters";
        Add(mapPath_, entry.line, "warning",
            "BI id " + Quoted(entry.biId) +
                " is mapped but the catalogue does not list it: it gets " + naming +
                ", and type 0, so the router never sends it to Ovex");
    }
}
