#include "Explain.h"

#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "BuiltInParamNames.h"
#include "GetEventParamName.h"
#include "NuServerEventClassFactory.h"
#include "RegionBits.h"
#include "TvaSoftShelf.h"

namespace {

const char* OnOff(bool value) { return value ? "on" : "off"; }
const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// What the router's answers for one event depend on.
struct Facts {
    explicit Facts(const std::string& biId) {
        BigdataMapUtil& map = BigdataMapUtil::GetInstance();
        const TvaSoftShelf* shelf = TvaSoftShelf::GetInstance();
        plugin = shelf->IsSupportPlugin("BigData");
        china = shelf->IsSupportProperty("KTLoginGuide", "china");
        info = NuServerEventClassFactory::GetInstance().GetEventInfo(biId);
        mapped = map.IsBIIdMaped(biId);
        ovexId = map.OvexIdFromBI(biId);
        biSwitch = map.IsBIEnable(biId);
        ulsdkSwitch = map.IsUlsdkEnable(biId);
    }
    int RegionBit() const { return china ? kChinaBit : kOverseaBit; }
    // What NeedReportOvex answers for these facts.
    bool NeedOvex() const { return plugin && (info.type & RegionBit()) != 0 && mapped; }
    // "the China bit (4)"
    std::string RegionBitName() const {
        return std::string("the ") + (china ? "China" : "overseas") + " bit (" +
               std::to_string(RegionBit()) + ")";
    }
    // "type 6"; "the catalogue does not list it, so type 0"
    std::string TypeName() const {
        return (info.id == 0 ? "the catalogue does not list it, so type " : "type ") +
               std::to_string(info.type);
    }

    bool plugin;
    bool china;
    EventInfo info;
    // Guards the three fields after it: they are filled for an unmapped event too, but the texts
    // use them only when this is true.
    bool mapped;
    int ovexId;
    bool biSwitch;
    bool ulsdkSwitch;
};

// Checks in a fixed order and names the first condition that fails: plugin, region bit, then map
// entry. An event of type 0 has no bit set, so it stops at the region bit even when the map lists
// it. With type 6 and the China bit 4, 6 & 4 is 4, so the check moves on to the map.
std::string NeedOvexWhy(const Facts& facts) {
    if (!facts.plugin) return "the product lacks the \"BigData\" plugin";
    if ((facts.info.type & facts.RegionBit()) == 0) {
        return facts.TypeName() + " lacks " + facts.RegionBitName();
    }
    const std::string has = facts.TypeName() + " has " + facts.RegionBitName();
    if (!facts.mapped) return has + ", but the report map does not list the event";
    return "plugin \"BigData\" present, " + has + ", mapped to Ovex id " +
           std::to_string(facts.ovexId);
}

std::string CanReportWhy(const Facts& facts, bool bi) {
    // Must come before the switches are looked at: without a map entry there is no switch to name,
    // for BI or for Ulsdk.
    if (!facts.mapped) return "not in the report map: allowed by default";
    const bool on = bi ? facts.biSwitch : facts.ulsdkSwitch;
    return std::string("the report map's ") + (bi ? "BI" : "Ulsdk") + " switch for it is " +
           OnOff(on);
}

}  // namespace

std::string NeedReportOvexReason(const std::string& biId) { return NeedOvexWhy(Facts(biId)); }

std::string CanReportReason(const std::string& biId, bool bi) {
    return CanReportWhy(Facts(biId), bi);
}

namespace {

// What the answers depend on: the product's settings, the catalogue's record and the map entry.
void ExplainFacts(Output& output, const Facts& facts) {
    output.Explain(std::string("  plugin \"BigData\": ") + (facts.plugin ? "present" : "absent"));
    output.Explain(std::string("  region: ") +
                   (facts.china ? "China (property \"KTLoginGuide\" is \"china\")"
                                : "overseas (property \"KTLoginGuide\" is not \"china\")"));
    const EventInfo& info = facts.info;
    if (info.id == 0) {
        output.Explain("  catalogue: event not listed, so type 0");
    } else {
        output.Explain("  catalogue: type " + std::to_string(info.type) + " (bit " +
                       std::to_string(kChinaBit) +
                       ", China: " + ((info.type & kChinaBit) != 0 ? "set" : "clear") + "; bit " +
                       std::to_string(kOverseaBit) +
                       ", overseas: " + ((info.type & kOverseaBit) != 0 ? "set" : "clear") + ")");
    }
    if (facts.mapped) {
        output.Explain("  report map: mapped to Ovex id " + std::to_string(facts.ovexId) +
                       "; BI switch " + OnOff(facts.biSwitch) + ", Ulsdk switch " +
                       OnOff(facts.ulsdkSwitch));
    } else {
        output.Explain("  report map: not mapped");
    }
}

// The router's three answers with their reasons, then what they would be in each region; returns
// the answer of NeedReportOvex.
bool ExplainAnswers(Output& output, const std::string& biId, const Facts& facts) {
    const bool needOvex = BigdataReportRouter::NeedReportOvex(biId);
    const auto answer = [&output](const char* name, bool value, const std::string& why) {
        output.Explain(std::string("  ") + name + ": " + TrueFalse(value) + " (" + why + ")");
    };
    answer("NeedReportOvex", needOvex, NeedOvexWhy(facts));
    answer("CanReportBI", BigdataReportRouter::CanReportBI(biId), CanReportWhy(facts, true));
    answer("CanReportUlsdk", BigdataReportRouter::CanReportUlsdk(biId), CanReportWhy(facts, false));
    // The same questions in either region, for this product's plugins and the event's type.
    output.Explain("  per region (only NeedReportOvex depends on it):");
    for (const bool china : {true, false}) {
        Facts there = facts;
        there.china = china;
        output.Explain(std::string(china ? "    in China: " : "    overseas: ") +
                       "NeedReportOvex " + TrueFalse(there.NeedOvex()) + " (" + NeedOvexWhy(there) +
                       "), CanReportBI " + TrueFalse(facts.mapped ? facts.biSwitch : true) +
                       ", CanReportUlsdk " + TrueFalse(facts.mapped ? facts.ulsdkSwitch : true));
    }
    return needOvex;
}

// The record the BI channel would build: each value under its name and where the name is from.
void ExplainRecord(Output& output, const std::string& biId, const Facts& facts,
                   const std::vector<std::string>& args) {
    if (!facts.mapped) {
        output.Explain("  BI channel: the event is not mapped, so Report sends nothing");
        return;
    }
    output.Explain("  BI channel record for Ovex id " + std::to_string(facts.ovexId) + ":");
    for (size_t position = 0; position < args.size(); ++position) {
        const int at = static_cast<int>(position);
        const std::string name = GetEventParamName(biId, at);
        // The catalogue counts as the source only for positions it has a parameter for. With two
        // catalogue parameters and three arguments, positions 0 and 1 are marked as catalogue,
        // while position 2 depends on the built-in table.
        const bool fromCatalogue = facts.info.id != 0 && position < facts.info.params.size();
        const char* source = fromCatalogue                         ? "catalogue"
                             : !BuiltInParamName(biId, at).empty() ? "built-in table"
                                                                   : "no name known";
        output.Explain("    " + std::to_string(position) + ": " + Output::Dump(name) + " = " +
                       Output::Dump(args[position]) + " (" + source + ")");
    }
    if (args.empty()) output.Explain("    no parameters");
}

}  // namespace

bool ExplainEvent(Output& output, int id, const std::vector<std::string>& args) {
    // Has to run before Facts is built, which keeps what the tables hold at that moment.
    BigdataReportRouter::Init();
    const std::string biId = std::to_string(id);
    const Facts facts(biId);
    output.Explain("event " + biId);
    ExplainFacts(output, facts);
    const bool needOvex = ExplainAnswers(output, biId, facts);
    ExplainRecord(output, biId, facts, args);
    return needOvex;
}
