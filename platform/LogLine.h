// How the library writes one diagnostic line to the platform logger: a wide string stream holding
// the message, its details, then "(" the reporting function ")", with no separators.
//
// The logger takes the line as a std::wstringstream, and setting one up costs more than filling
// it, so lines are built in streams kept for reuse (StreamPool below) instead of a fresh one per
// line. The logger sees the same content in the same state: an emptied stream with no error flags
// and the formatting of a fresh one (nothing here changes it), imbued with the global locale of
// the moment, as a stream made for the line would be.
//
// Thread safety: any thread may write lines at any time; a stream serves one line at a time.
#pragma once

#include <atomic>
#include <charconv>
#include <cstddef>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "KtLogger.h"

namespace logline {

// Narrow texts are widened byte by byte through the stream's character-type facet, as the
// standard narrow-string insertion does (embedded NUL bytes included). The stream caches that
// facet, so no locale lookup happens per text.
inline void Put(std::wstringstream& line, const std::string& text) {
    wchar_t wide[64];
    for (size_t done = 0; done < text.size();) {
        size_t count = 0;
        for (; count < sizeof(wide) / sizeof(wide[0]) && done < text.size(); ++count, ++done) {
            wide[count] = line.widen(text[done]);
        }
        line.write(wide, static_cast<std::streamsize>(count));
    }
}
inline void Put(std::wstringstream& line, const char* text) { line << text; }
// Plain decimal whatever grouping the stream's locale would apply.
template <typename Number, std::enable_if_t<std::is_integral<Number>::value, int> = 0>
inline void Put(std::wstringstream& line, Number number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    wchar_t wide[24];
    size_t count = 0;
    for (const char* c = digits; c != end; ++c) wide[count++] = static_cast<wchar_t>(*c);
    line.write(wide, static_cast<std::streamsize>(count));
}

// Streams kept for building lines, each used by one line at a time. A line that finds every
// stream busy builds in a stream of its own.
class StreamPool {
  public:
    struct alignas(64) Slot {
        std::atomic<bool> busy{false};
        std::wstringstream stream;
    };

    static StreamPool& Get() {
        static StreamPool pool;
        return pool;
    }

    // A free slot whose stream is emptied and imbued with the global locale; null when all are
    // busy. Hand it back with Give.
    Slot* Take() {
        // Each thread starts where it last succeeded, so that threads keep to streams of their own.
        thread_local unsigned hint = 0;
        for (unsigned i = 0; i < kSlots; ++i) {
            const unsigned index = (hint + i) % kSlots;
            Slot& slot = slots_[index];
            if (slot.busy.load(std::memory_order_relaxed) ||
                slot.busy.exchange(true, std::memory_order_acquire)) {
                continue;
            }
            hint = index;
            slot.stream.str(std::wstring());
            slot.stream.clear();
            const std::locale global;
            if (slot.stream.getloc() != global) slot.stream.imbue(global);
            return &slot;
        }
        return nullptr;
    }

    static void Give(Slot* slot) { slot->busy.store(false, std::memory_order_release); }

  private:
    static constexpr unsigned kSlots = 32;
    Slot slots_[kSlots];
};

// The stream of one line: a pooled one, handed back when the line is done (also when logging
// throws), or one of its own when the pool is exhausted.
class LineStream {
  public:
    LineStream() : slot_(StreamPool::Get().Take()) {
        if (slot_ == nullptr) own_.emplace();
    }
    ~LineStream() {
        if (slot_ != nullptr) StreamPool::Give(slot_);
    }
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;
    std::wstringstream& Get() { return slot_ != nullptr ? slot_->stream : *own_; }

  private:
    StreamPool::Slot* slot_;
    std::optional<std::wstringstream> own_;
};

// Writes `parts...` then "(" `function` ")" as one line at `level`.
template <typename... Parts>
void Write(LOG_MESSAGE_LEVEL level, const wchar_t* function, const Parts&... parts) {
    LineStream stream;
    std::wstringstream& line = stream.Get();
    (Put(line, parts), ...);
    line << L"(" << function << L")";
    KtLogger::GetInstance()->Log(level, line);
}

}  // namespace logline
