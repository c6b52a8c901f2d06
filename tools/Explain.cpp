#include "Explain.h"

#include "BigdataMapUtil.h"
#include "BigdataReportRouter.h"
#include "GetEventParamName.h"
#include "NuServerEventClassFactory.h"
#include "TvaSoftShelf.h"

namespace {

const char* YesNo(bool value) { return value ? "yes" : "no"; }
const char* OnOff(bool value) { return value ? "on" : "off"; }

std::string Channels(bool bi, bool ovex, bool ulsdk) {
    return std::string("BI ") + YesNo(bi) + ", Ovex " + YesNo(ovex) + ", Ulsdk " + YesNo(ulsdk);
}

}  // namespace

bool ExplainEvent(Output& output, int id, const std::vector<std::string>& args) {
    BigdataReportRouter::Init();

    const std::string biId = std::to_string(id);
    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    const TvaSoftShelf* shelf = TvaSoftShelf::GetInstance();
    const bool plugin = shelf->IsSupportPlugin("BigData");
    const bool china = shelf->IsSupportProperty("KTLoginGuide", "china");
    const EventInfo info = NuServerEventClassFactory::GetInstance().GetEventInfo(biId);
    const bool mapped = map.IsBIIdMaped(biId);
    const int ovexId = map.OvexIdFromBI(biId);
    const bool biSwitch = map.IsBIEnable(biId);
    const bool ulsdkSwitch = map.IsUlsdkEnable(biId);
    const bool needOvex = BigdataReportRouter::NeedReportOvex(biId);
    const bool canBi = BigdataReportRouter::CanReportBI(biId);
    const bool canUlsdk = BigdataReportRouter::CanReportUlsdk(biId);

    output.Explain("event " + biId);
    output.Explain(std::string("  plugin \"BigData\": ") + (plugin ? "present" : "absent"));
    output.Explain(std::string("  region: ") +
                   (china ? "China (property \"KTLoginGuide\" is \"china\")"
                          : "overseas (property \"KTLoginGuide\" is not \"china\")"));
    if (info.id == 0) {
        output.Explain("  catalogue: event not listed, so type 0");
    } else {
        output.Explain("  catalogue: type " + std::to_string(info.type) +
                       " (bit 4, China: " + ((info.type & 4) != 0 ? "set" : "clear") +
                       "; bit 2, overseas: " + ((info.type & 2) != 0 ? "set" : "clear") + ")");
    }
    if (mapped) {
        output.Explain("  report map: mapped to Ovex id " + std::to_string(ovexId) +
                       "; BI switch " + OnOff(biSwitch) + ", Ulsdk switch " + OnOff(ulsdkSwitch));
    } else {
        output.Explain("  report map: not mapped");
    }

    const int regionBit = china ? 4 : 2;
    std::string why;
    if (!plugin) {
        why = "the product lacks the \"BigData\" plugin";
    } else if ((info.type & regionBit) == 0) {
        why = std::string("type ") + std::to_string(info.type) + " lacks bit " +
              std::to_string(regionBit) + " of the " + (china ? "China" : "overseas") + " region";
    } else if (!mapped) {
        why = "the report map does not know the event";
    } else {
        why = std::string("plugin present, type has bit ") + std::to_string(regionBit) +
              ", event mapped";
    }
    output.Explain(std::string("  NeedReportOvex: ") + (needOvex ? "true" : "false") + " (" + why +
                   ")");
    output.Explain(std::string("  CanReportBI: ") + (canBi ? "true" : "false") +
                   (mapped ? " (the entry's BI switch)" : " (not mapped: enabled by default)"));
    output.Explain(std::string("  CanReportUlsdk: ") + (canUlsdk ? "true" : "false") +
                   (mapped ? " (the entry's Ulsdk switch)" : " (not mapped: enabled by default)"));
    output.Explain("  channels in China: " +
                   (mapped ? Channels(biSwitch, true, false) : Channels(true, false, false)));
    output.Explain("  channels overseas: " +
                   (mapped ? Channels(false, true, ulsdkSwitch) : Channels(false, false, true)));

    if (!mapped) {
        output.Explain("  BI channel: the event is not mapped, so Report sends nothing");
        return needOvex;
    }
    output.Explain("  BI channel record for Ovex id " + std::to_string(ovexId) + ":");
    for (size_t position = 0; position < args.size(); ++position) {
        const int at = static_cast<int>(position);
        const std::string name = GetEventParamName(biId, at);
        const bool fromCatalogue = info.id != 0 && position < info.params.size();
        const char* source = fromCatalogue   ? "catalogue"
                             : !name.empty() ? "built-in table"
                                             : "no name known";
        output.Explain("    " + std::to_string(position) + ": " + Output::Dump(name) + " = " +
                       Output::Dump(args[position]) + " (" + source + ")");
    }
    if (args.empty()) output.Explain("    no parameters");
    return needOvex;
}
