// Logger stand-in: records every line with its level and hands it to the installed sink.
#include <cstdio>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "KtLogger.h"
#include "LogletControl.h"

namespace {

// A function-local static is built on first use, so logging also works while other files' globals
// are still being constructed.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

loglet::LineSink& Sink() {
    static loglet::LineSink sink;
    return sink;
}

// Surrogates and values above U+10FFFF have no UTF-8 form and are replaced first. The lead byte
// then gives the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

namespace loglet {

void SetLineSink(LineSink sink) {
    std::lock_guard<std::mutex> guard(SinkMutex());
    Sink() = std::move(sink);
}

std::string ToUtf8(const std::wstring& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        // Going through the unsigned type keeps a signed wchar_t from being sign-extended into a
        // huge value.
        char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(line[i]));
        // Only a 16-bit wchar_t holds surrogate pairs: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600, and the extra increment skips the low half. An unpaired half stays as
        // it is and AppendUtf8 replaces it.
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size()) {
            const char32_t low = static_cast<char32_t>(line[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace loglet

KtLogger* KtLogger::GetInstance() {
    static KtLogger logger;
    return &logger;
}

void KtLogger::Log(LOG_MESSAGE_LEVEL level, std::wstringstream& line) {
    const std::wstring text = line.str();
    // The lock is held through the sink call, which keeps lines from overlapping. The mutex is not
    // recursive, so a sink must not log or call SetLineSink itself.
    std::lock_guard<std::mutex> guard(SinkMutex());
    if (Sink()) {
        Sink()(static_cast<int>(level), text);
        return;
    }
    std::fprintf(stderr, "[%d] %s\n", static_cast<int>(level), loglet::ToUtf8(text).c_str());
}
