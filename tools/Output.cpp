/*
 * Renders each report in one of two forms, chosen by json_: a single JSON object through Line, or
 * readable text written straight to out_. Dump tolerates bad UTF-8, and Repaired builds on it for
 * text shown without quotes. Lines may stay in the stream's buffer until a method that ends a
 * command flushes them. The methods that write to err_ flush out_ first, so that earlier lines
 * come before the error or hint when both streams share a terminal.
 */
#include "Output.h"

#include <ctime>
#include <string>

#include "Zerel.h"

namespace {

// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string Repaired(const std::string& text) {
    // The dump replaces the bad bytes and the parse then undoes the quoting and escaping, so valid
    // text comes back unchanged.
    return Json::parse(Output::Dump(text)).get<std::string>();
}

std::string UtcText(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    const std::tm* utc = std::gmtime(&time);
    // gmtime gives null for a time it cannot represent; the empty text then makes Event print the
    // bare seconds.
    if (utc == nullptr) return std::string();
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", utc) == 0) return {};
    return buffer;
}

// Null outside 0 to 5, which makes Log print the number instead: level 7 starts its line with "log
// level 7: ".
const char* LevelName(int level) {
    static const char* const kNames[] = {"trace", "info", "debug", "warning", "error", "fatal"};
    return level >= 0 && level < 6 ? kNames[level] : nullptr;
}

}  // namespace

Output::Output(std::ostream& out, std::ostream& err, bool json, bool quiet)
    : out_(out), err_(err), json_(json), quiet_(quiet) {}

std::string Output::Dump(const Json& value) {
    // The -1 keeps the text on one line, as one object per line needs; the replace handler stops
    // invalid UTF-8 from throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Output::Line(const Json& object) { out_ << Dump(object) << '\n'; }

void Output::Command(const std::string& line) {
    if (!json_) out_ << "> " << Repaired(line) << '\n';
}

void Output::Comment(const std::string& line) {
    if (!json_) out_ << Repaired(line) << '\n';
}

void Output::Log(int level, const std::string& text) {
    if (quiet_) return;
    if (json_) {
        Line({{"log", {{"level", level}, {"text", text}}}});
        return;
    }
    const char* name = LevelName(level);
    out_ << "log " << (name != nullptr ? name : "level " + std::to_string(level)) << ": "
         << Repaired(text) << '\n';
}

void Output::Event(const Zerel& record) {
    Json params = Json::array();
    // Each pair becomes a two-element array, not an object member, so order and repeated names
    // survive.
    for (const auto& param : record.GetParams()) params.push_back({param.first, param.second});
    Json files = Json::array();
    for (const auto& path : record.GetFilePaths()) files.push_back(path);
    const Json time = record.HasTime() ? Json(record.GetTime()) : Json(nullptr);
    if (json_) {
        Line({{"event",
               {{"id", record.GetId()}, {"params", params}, {"files", files}, {"time", time}}}});
        return;
    }
    out_ << "event " << record.GetId() << " reached the event service\n";
    for (const auto& param : record.GetParams()) {
        // Dump quotes and escapes, so a line break inside a value cannot split the printed line.
        out_ << "    " << Dump(param.first) << " = " << Dump(param.second) << '\n';
    }
    for (const auto& path : record.GetFilePaths()) out_ << "    file " << Dump(path) << '\n';
    if (record.HasTime()) {
        out_ << "    time " << record.GetTime();
        const std::string utc = UtcText(record.GetTime());
        if (!utc.empty()) out_ << " (" << utc << ")";
        out_ << '\n';
    } else {
        out_ << "    no time\n";
    }
}

void Output::Finding(const std::string& file, int line, const std::string& severity,
                     const std::string& message) {
    if (json_) {
        Line({{"finding",
               {{"file", file}, {"line", line}, {"severity", severity}, {"message", message}}}});
        return;
    }
    out_ << Repaired(file);
    // Zero or less leaves the number out: "a.xml:12: error: " becomes "a.xml: error: ". JSON keeps
    // the number as given.
    if (line > 0) out_ << ':' << line;
    out_ << ": " << severity << ": " << Repaired(message) << '\n';
}

void Output::Explain(const std::string& text) {
    if (json_) {
        Line({{"explain", text}});
        return;
    }
    out_ << Repaired(text) << '\n';
}

void Output::Result(const Json& value, const std::string& note,
                    const std::vector<std::string>& hints) {
    if (json_) {
        if (!note.empty()) Line({{"reason", note}});
        for (const std::string& hint : hints) {
            const std::string prefix = "hint: ";
            // The key already says hint, so "hint: try x" becomes {"hint":"try x"}; rfind from 0
            // matches only at the start.
            Line({{"hint", hint.rfind(prefix, 0) == 0 ? hint.substr(prefix.size()) : hint}});
        }
        Line({{"result", value}});
    } else if (value.is_object()) {
        out_ << "=>\n";
        for (const auto& member : value.items()) {
            out_ << "    " << Repaired(member.key()) << ": " << Dump(member.value()) << '\n';
        }
    } else {
        // A call without a return value (init) just says it is done.
        out_ << "=> " << (value.is_null() ? "done" : Dump(value));
        if (!note.empty()) out_ << " (" << Repaired(note) << ")";
        out_ << '\n';
    }
    out_.flush();
}

void Output::Error(const std::string& message) {
    if (json_) {
        Line({{"error", message}});
        out_.flush();
        return;
    }
    out_.flush();
    err_ << "error: " << Repaired(message) << '\n';
    err_.flush();
}

void Output::Shown(const std::string& text) {
    if (json_) {
        Line({{"result", text}});
    } else {
        out_ << Repaired(text);
        // Text that already ends in a line break gets no second one, and empty text prints
        // nothing.
        if (!text.empty() && text.back() != '\n') out_ << '\n';
    }
    out_.flush();
}

void Output::Hint(const std::string& text) {
    if (json_) return;
    out_.flush();
    err_ << Repaired(text) << '\n';
    err_.flush();
}
