// Everything the host tool prints: log lines and event records as they happen, check findings,
// explanations, and the one result (or error) line that ends each command. With JSON on, one JSON
// object per line, all on standard output; otherwise the same things for a person to read, with
// errors and hints on standard error. Texts that are not UTF-8 have each bad byte replaced by
// U+FFFD. Quiet drops the library's log lines.
//
// Thread safety: none; the tool drives the library from one thread, and the sinks that feed this
// object run on that thread while a library call is in progress.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

class Zerel;

using Json = nlohmann::ordered_json;

class Output {
  public:
    Output(std::ostream& out, std::ostream& err, bool json, bool quiet = false);

    bool IsJson() const { return json_; }
    void Configure(bool json, bool quiet) {
        json_ = json;
        quiet_ = quiet;
    }

    // A command line of run mode, echoed for a person before its output (nothing in JSON).
    void Command(const std::string& line);
    // A comment or blank line of run mode's input, kept in a person's transcript (nothing in
    // JSON).
    void Comment(const std::string& line);
    void Log(int level, const std::string& text);
    void Event(const Zerel& record);
    void Finding(const std::string& file, int line, const std::string& severity,
                 const std::string& message);
    // One line of an explanation meant for a person.
    void Explain(const std::string& text);

    // The last line of a command; all three flush. `note` tells why the result is what it is,
    // beside it for a person, as a {"reason":T} line before it in JSON; `hints` ("hint: T") are
    // {"hint":T} lines before it in JSON only (for a person, Hint prints them after it). `text` is
    // shown as it stands (help, version): in JSON, as a result.
    void Result(const Json& value, const std::string& note = std::string(),
                const std::vector<std::string>& hints = {});
    void Error(const std::string& message);
    void Shown(const std::string& text);
    // A line for a person on standard error, after the command's lines (nothing in JSON).
    void Hint(const std::string& text);

    // `value` as compact JSON text (strings quoted and escaped).
    static std::string Dump(const Json& value);

  private:
    void Line(const Json& object);

    std::ostream& out_;
    std::ostream& err_;
    bool json_;
    bool quiet_;
};
