// Platform logger (Loglet). The library hands it one complete line per call.
//
// Thread safety: GetInstance and Log may be called from any thread at any time. The logger never
// calls back into the library.
#pragma once

#include <sstream>

#include "LogletExport.h"

// Severity of one line. The library writes LOG_LEVEL_INFO (1) and LOG_LEVEL_ERROR (4) only.
enum LOG_MESSAGE_LEVEL {
    LOG_LEVEL_TRACE = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_DEBUG = 2,
    LOG_LEVEL_WARNING = 3,
    LOG_LEVEL_ERROR = 4,
    LOG_LEVEL_FATAL = 5,
};

class LOGLET_API KtLogger {
  public:
    // The process-wide logger; never null.
    static KtLogger* GetInstance();

    // Records the stream's whole content as one line of the given level. The caller keeps
    // ownership of the stream and destroys it after the call.
    void Log(LOG_MESSAGE_LEVEL level, std::wstringstream& line);

  private:
    KtLogger() = default;
    ~KtLogger() = default;
    KtLogger(const KtLogger&) = delete;
    KtLogger& operator=(const KtLogger&) = delete;
};
