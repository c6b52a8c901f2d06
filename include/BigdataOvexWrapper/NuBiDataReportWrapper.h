// The BI report channel: reports one BI event with its argument values to Ovex.
//
// Thread safety: no state of its own; any thread may call any operation at any time.
//
// Once the library's instances are destroyed (unload, or exit after main), Init does nothing and
// Report answers false with nothing sent. Threads, fork and signal handlers: the host's part is
// in BigdataMapUtil.h.
#pragma once

#include <string>
#include <vector>

#include "BigdataOvexWrapperAbi.h"
#include "BigdataOvexWrapperExport.h"

class BIGDATA_OVEX_API NuBiDataReportWrapper {
  public:
    // The one instance; never null.
    static NuBiDataReportWrapper* GetInstance();

    // Loads the catalogue, then the report map (each only until it has loaded once).
    void Init();

    // Sends one record with the mapped Ovex id and each argument, in order, under the name of the
    // parameter at its position: the catalogue's name for the event's parameter there, else the
    // built-in name (the few events named without a catalogue), else the empty name. So every
    // argument past the event's parameter list is sent, each as its own pair, under the empty
    // name; empty values are sent as they are. Returns true once the record is handed to the
    // event service; false, with nothing sent, when the report map does not know the id (also
    // before it has loaded: call Init first).
    bool Report(int biEventId, const std::vector<std::string>& args);

  private:
    NuBiDataReportWrapper();
    ~NuBiDataReportWrapper();
    NuBiDataReportWrapper(const NuBiDataReportWrapper&) = delete;
    NuBiDataReportWrapper& operator=(const NuBiDataReportWrapper&) = delete;
};
