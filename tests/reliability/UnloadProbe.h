// A host module for the load and unload tests: it links the library and, through one C entry
// point, uses every exported class of it. The test loads and unloads it (and with it the library)
// again and again.
#pragma once

// Results of one run, for the test to check. The report map must map "619001200" to 9001 and
// "700" to 9700; the catalogue must list event 700 with type 4 and parameters "a" and "b".
struct UnloadProbeResult {
    bool mapLoaded;
    bool mapReloaded;
    int ovexOf619001200;
    char biOf9700[16];
    bool ovexMapped;
    bool biMapped;
    bool ulsdkOf700;
    bool biOf700;
    bool reported;     // NuBiDataReportWrapper::Report
    bool messageSent;  // ZerelDataReportWrapper::SendMsg
    bool needReportOvex;
    bool canReportBI;
    bool canReportUlsdk;
    int invalidNum;
    unsigned long long maxFileNum;
};

// The probe's one export, as the system's module format wants it.
#if defined(_WIN32)
#define UNLOAD_PROBE_EXPORT __declspec(dllexport)
#else
#define UNLOAD_PROBE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
typedef void (*UnloadProbeRun)(UnloadProbeResult* result);
}

#define UNLOAD_PROBE_RUN "bigdata_unload_probe_run"
