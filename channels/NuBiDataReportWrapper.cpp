#include "NuBiDataReportWrapper.h"

#include <string>

#include "BigdataMapNumbers.h"
#include "BigdataMapUtil.h"
#include "GetEventParamName.h"
#include "NuServerEventClassFactory.h"
#include "Zerel.h"
#include "port/Lifetime.h"

NuBiDataReportWrapper* NuBiDataReportWrapper::GetInstance() {
    static NuBiDataReportWrapper instance;
    return &instance;
}

NuBiDataReportWrapper::NuBiDataReportWrapper() = default;
NuBiDataReportWrapper::~NuBiDataReportWrapper() { port::EndLibrary(); }

void NuBiDataReportWrapper::Init() {
    if (port::LibraryEnded()) return;
    NuServerEventClassFactory::GetInstance().Load();
    BigdataMapUtil::GetInstance().LoadBigdataMap();
}

bool NuBiDataReportWrapper::Report(int biEventId, const std::vector<std::string>& args) {
    if (port::LibraryEnded()) return false;
    // The id's text would be std::to_string(biEventId); both lookups take the number it is the
    // text of. One lookup answers both whether the id is mapped (IsBIIdMaped is exactly "not -1")
    // and to what.
    const int ovexId = BigdataMapNumbers::OvexIdFromBI(BigdataMapUtil::GetInstance(), biEventId);
    if (ovexId == Zerel::INVALID_NUM) return false;

    Zerel record(ovexId);
    EventParamNames names(biEventId);
    for (size_t position = 0; position < args.size(); ++position) {
        record.PutString(names.Name(static_cast<int>(position)), args[position]);
    }
    Ovex::Report(record);
    return true;
}
