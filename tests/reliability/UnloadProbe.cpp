#include "UnloadProbe.h"

#include <cstring>
#include <string>
#include <vector>

#include <BigdataOvexWrapper/BigdataMapUtil.h>
#include <BigdataOvexWrapper/BigdataReportRouter.h>
#include <BigdataOvexWrapper/NuBiDataReportWrapper.h>
#include <BigdataOvexWrapper/ZerelDataReportWrapper.h>

#include "Zerel.h"

extern "C" UNLOAD_PROBE_EXPORT void bigdata_unload_probe_run(UnloadProbeResult* result) {
    *result = UnloadProbeResult{};
    BigdataReportRouter::Init();
    NuBiDataReportWrapper::GetInstance()->Init();
    ZerelDataReportWrapper::Instance().Init();

    BigdataMapUtil& map = BigdataMapUtil::GetInstance();
    result->mapLoaded = map.LoadBigdataMap();
    result->mapReloaded = map.ReloadBigdataMap();
    result->ovexOf619001200 = map.OvexIdFromBI("619001200");
    const std::string bi = map.BIIdFromOvex(9700);
    std::strncpy(result->biOf9700, bi.c_str(), sizeof(result->biOf9700) - 1);
    result->ovexMapped = map.IsOvexIdMaped(9001);
    result->biMapped = map.IsBIIdMaped("700");
    result->ulsdkOf700 = map.IsUlsdkEnable("700");
    result->biOf700 = map.IsBIEnable("700");

    result->reported = NuBiDataReportWrapper::GetInstance()->Report(700, {"1", "2"});
    ZerelDataReportWrapper& messages = ZerelDataReportWrapper::Instance();
    LogInfo info = messages.GetMsg("619001200", "{\"k\":\"v\"}");
    info.appVersion = "1.0";
    result->messageSent = messages.SendMsg(info);

    result->needReportOvex = BigdataReportRouter::NeedReportOvex("700");
    result->canReportBI = BigdataReportRouter::CanReportBI("700");
    result->canReportUlsdk = BigdataReportRouter::CanReportUlsdk("700");
    result->invalidNum = Zerel::INVALID_NUM;
    result->maxFileNum = Zerel::MAX_FILE_NUM;
}
