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

// The characters of one line on their way into its stream: gathered on the stack and written in
// one piece (a long line in a few), since every write to a stream costs more than the characters
// it carries. Narrow texts are widened byte by byte through the stream's character-type facet, as
// the standard narrow-string insertion does (embedded NUL bytes included), without the heap
// buffer that insertion takes for every text: from `widened`, the facet's answer for each of the
// 256 byte values when the stream took its locale, where the stream has one, else one call of the
// facet per byte. A fresh stream has no width, fill, tie or unitbuf to apply, so these writes give
// what the formatted insertions would.
class LineText {
  public:
    LineText(std::wstringstream& line, const wchar_t* widened) : line_(line), widened_(widened) {}
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;

    void Narrow(const char* text, size_t size) {
        while (size != 0) {
            const size_t count = Room(size);
            if (widened_ != nullptr) {
                for (size_t i = 0; i < count; ++i) {
                    chars_[used_ + i] = widened_[static_cast<unsigned char>(text[i])];
                }
            } else {
                for (size_t i = 0; i < count; ++i) chars_[used_ + i] = line_.widen(text[i]);
            }
            used_ += count;
            text += count;
            size -= count;
        }
    }
    void Wide(const wchar_t* text, size_t size) {
        while (size != 0) {
            const size_t count = Room(size);
            std::char_traits<wchar_t>::copy(chars_ + used_, text, count);
            used_ += count;
            text += count;
            size -= count;
        }
    }
    // Hands what is gathered to the stream.
    void Flush() {
        line_.write(chars_, static_cast<std::streamsize>(used_));
        used_ = 0;
    }

  private:
    static constexpr size_t kSize = 256;
    // How many of `wanted` characters fit now, making room first when none do.
    size_t Room(size_t wanted) {
        if (used_ == kSize) Flush();
        return wanted < kSize - used_ ? wanted : kSize - used_;
    }
    std::wstringstream& line_;
    const wchar_t* widened_;
    size_t used_ = 0;
    wchar_t chars_[kSize];
};

inline void Put(LineText& line, const std::string& text) { line.Narrow(text.data(), text.size()); }
inline void Put(LineText& line, const char* text) {
    line.Narrow(text, std::char_traits<char>::length(text));
}
inline void Put(LineText& line, const wchar_t* text) {
    line.Wide(text, std::char_traits<wchar_t>::length(text));
}
// Plain decimal whatever grouping the stream's locale would apply.
template <typename Number, std::enable_if_t<std::is_integral<Number>::value, int> = 0>
inline void Put(LineText& line, Number number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
    wchar_t wide[24];
    size_t count = 0;
    for (const char* c = digits; c != end; ++c) wide[count++] = static_cast<wchar_t>(*c);
    line.Wide(wide, count);
}

// Streams kept for building lines, each used by one line at a time. A line that finds every
// stream busy builds in a stream of its own.
class StreamPool {
  public:
    struct alignas(64) Slot {
        std::atomic<bool> busy{false};
        std::wstringstream stream;
        // What the stream's character-type facet makes of each byte value; filled whenever the
        // stream takes a locale.
        bool widenedFilled = false;
        wchar_t widened[256];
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
            if (slot.stream.getloc() != global) {
                slot.stream.imbue(global);
                slot.widenedFilled = false;
            }
            if (!slot.widenedFilled) {
                for (unsigned byte = 0; byte < 256; ++byte) {
                    slot.widened[byte] = slot.stream.widen(static_cast<char>(byte));
                }
                slot.widenedFilled = true;
            }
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
    // The byte values' wide characters under the stream's locale, or null.
    const wchar_t* Widened() const { return slot_ != nullptr ? slot_->widened : nullptr; }

  private:
    StreamPool::Slot* slot_;
    std::optional<std::wstringstream> own_;
};

// Writes `parts...` then "(" `function` ")" as one line at `level`.
template <typename... Parts>
void Write(LOG_MESSAGE_LEVEL level, const wchar_t* function, const Parts&... parts) {
    LineStream stream;
    LineText text(stream.Get(), stream.Widened());
    (Put(text, parts), ...);
    Put(text, L"(");
    Put(text, function);
    Put(text, L")");
    text.Flush();
    KtLogger::GetInstance()->Log(level, stream.Get());
}

}  // namespace logline
