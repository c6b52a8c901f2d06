/*
 * Decides from an event's identifier which upload channels take it. Init loads the two lookups
 * behind the answers: the event classes with their region bits, and the map with the per-event
 * switches. NeedReportOvex picks the region by a product property and then needs both the region's
 * bit and a mapped event.
 */
#include "BigdataReportRouter.h"

#include "BigdataMapUtil.h"
#include "NuServerEventClassFactory.h"
#include "RegionBits.h"
#include "TvaSoftShelf.h"
#include "port/Lifetime.h"

void BigdataReportRouter::Init() {
    if (port::LibraryEnded()) return;
    BigdataMapUtil::GetInstance().LoadBigdataMap();
    NuServerEventClassFactory::GetInstance().Load();
}

bool BigdataReportRouter::NeedReportOvex(const std::string& eventId) {
    if (port::LibraryEnded()) return false;
    if (!TvaSoftShelf::GetInstance()->IsSupportPlugin("BigData")) return false;
    const int type = NuServerEventClassFactory::GetInstance().FindEventType(eventId);
    const bool china = TvaSoftShelf::GetInstance()->IsSupportProperty("KTLoginGuide", "china");
    if (china) {
        // Type 6 holds both bits and passes in either region; type 4 passes only here, type 2 only
        // in the oversea branch.
        return (type & kChinaBit) != 0 && JudgeChinaUploadChannel(eventId).reportOvex;
    }
    return (type & kOverseaBit) != 0 && JudgeOverseaUploadChannel(eventId).reportOvex;
}

bool BigdataReportRouter::CanReportBI(const std::string& eventId) {
    return BigdataMapUtil::GetInstance().IsBIEnable(eventId);
}

bool BigdataReportRouter::CanReportUlsdk(const std::string& eventId) {
    return BigdataMapUtil::GetInstance().IsUlsdkEnable(eventId);
}

UploadChannel BigdataReportRouter::JudgeChinaUploadChannel(const std::string& eventId) {
    UploadChannel channel;
    // An unmapped event keeps BI on and reportOvex as UploadChannel initialises it; for a mapped
    // one, BI follows its own switch.
    channel.reportBI = true;
    if (BigdataMapUtil::GetInstance().IsBIIdMaped(eventId)) {
        channel.reportOvex = true;
        channel.reportBI = BigdataMapUtil::GetInstance().IsBIEnable(eventId);
    }
    return channel;
}

UploadChannel BigdataReportRouter::JudgeOverseaUploadChannel(const std::string& eventId) {
    UploadChannel channel;
    // Here Ulsdk is the channel that stays on for unmapped events.
    channel.reportUlsdk = true;
    if (BigdataMapUtil::GetInstance().IsBIIdMaped(eventId)) {
        channel.reportOvex = true;
        channel.reportUlsdk = BigdataMapUtil::GetInstance().IsUlsdkEnable(eventId);
    }
    return channel;
}
