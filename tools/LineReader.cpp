#include "LineReader.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr size_t kChunk = 64 * 1024;

}  // namespace

LineReader::LineReader(std::istream& in) : in_(in), buffer_(kChunk) {}

LineReader::Read LineReader::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    for (;;) {
        errno = 0;
        in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // A failed read of the stream's buffer shows as the bad bit, never as the end.
        if (in_.bad()) {
            reason_ = errno != 0 ? std::strerror(errno) : "read error";
            return Read::kError;
        }
        const size_t got = static_cast<size_t>(in_.gcount());
        const bool ended = in_.eof();
        // The chunk is full and the line goes on: no line end was taken.
        const bool full = !ended && in_.fail() && got == buffer_.size() - 1;
        any = any || got > 0;
        if (!tooLong) {
            try {
                line.append(buffer_.data(), full || ended ? got : got - 1);
            } catch (const std::bad_alloc&) {
                tooLong = true;
                std::string().swap(line);  // give the memory back before reading on
            }
        }
        if (full) {
            in_.clear();
            continue;
        }
        if (ended && !any) return Read::kEnd;
        ++number_;
        return tooLong ? Read::kTooLong : Read::kLine;
    }
}
