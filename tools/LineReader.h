// The lines of run mode's input, read so that nothing ends the input but its real end: a line
// too long for memory is skipped and told as such, and a read error is told with its reason.
#pragma once

#include <istream>
#include <string>
#include <vector>

class LineReader {
  public:
    enum class Read {
        kLine,     // `line` holds the next line, without its line end
        kTooLong,  // the next line did not fit in memory; it was read past and dropped
        kEnd,      // the input ended
        kError,    // the input could not be read; Reason() tells why
    };

    explicit LineReader(std::istream& in);

    Read Next(std::string& line);
    // The 1-based number of the line that Next() read last.
    int LineNumber() const { return number_; }
    const std::string& Reason() const { return reason_; }

  private:
    std::istream& in_;
    std::vector<char> buffer_;
    int number_ = 0;
    std::string reason_;
};
