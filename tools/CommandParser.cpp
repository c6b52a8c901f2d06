// Parsing one command's words: the values set aside before CLI11 sees them, the leftovers and
// parse errors in the tool's words with the command's usage line, and the hints of a lookup that
// answers from empty tables.
#include "CommandParser.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "CommandRunner.h"
#include "Help.h"
#include "ParseErrors.h"
#include "Quoting.h"
#include "Words.h"

namespace {

constexpr char kMoreHelp[] = "Run with --help for more information.";

// The chain of subcommands that parsing chose, below `app`.
std::vector<const CLI::App*> Chosen(const CLI::App& app) {
    std::vector<const CLI::App*> chain;
    for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
        at = at->get_subcommands().front();
        chain.push_back(at);
    }
    return chain;
}

}  // namespace

std::string CommandParser::Path() const {
    std::vector<std::string> names;
    for (const CLI::App* at : Chosen(app_)) names.push_back(at->get_name());
    return Joined(names);
}

std::vector<std::string> CommandParser::Prepare(std::vector<std::string> words, size_t start) {
    // A "--" that ends the tool's options: the command follows it.
    if (start < words.size() && words[start] == "--") {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(start));
    }
    const auto is = [&words](size_t at, const char* word) {
        return at < words.size() && words[at] == word;
    };
    size_t at = 0;
    if (is(start, "bi") && is(start + 1, "report")) {
        at = start + 2;
    } else if (is(start, "explain")) {
        at = start + 1;
    } else if (is(start, "log") && is(start + 1, "send")) {
        return ValuesLast(words, start + 2, "send");
    } else {
        return words;
    }
    if (is(at, "--help") || is(at, "-h")) return words;
    if (is(at, "--")) words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
    if (at >= words.size()) return words;
    // The id goes to the parser as a positional value even when it starts with "-".
    std::vector<std::string> prepared(words.begin(),
                                      words.begin() + static_cast<std::ptrdiff_t>(at));
    prepared.push_back("--");
    prepared.push_back(words[at]);
    auto rest = words.begin() + static_cast<std::ptrdiff_t>(at) + 1;
    if (rest != words.end() && *rest == "--") ++rest;
    values_.asWritten.assign(rest, words.end());
    return prepared;
}

// The verb's options (with their values) first, then "--" and every other word: those are the
// verb's positional values, whatever they look like.
std::vector<std::string> CommandParser::ValuesLast(const std::vector<std::string>& words, size_t at,
                                                   const std::string& verb) const {
    const CLI::App* command = app_.get_subcommand("log")->get_subcommand(verb);
    std::vector<std::string> prepared(words.begin(),
                                      words.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::string> values;
    bool onlyValues = false;
    for (size_t i = at; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool looksLikeOption = !onlyValues && word.size() > 1 && word[0] == '-';
        const CLI::Option* option =
            looksLikeOption ? command->get_option_no_throw(word.substr(0, word.find('=')))
                            : nullptr;
        if (option == nullptr) {
            if (!onlyValues && word == "--") {
                onlyValues = true;
            } else {
                values.push_back(word);
            }
            continue;
        }
        prepared.push_back(word);
        if (option->get_items_expected_max() == 0 || word.find('=') != std::string::npos) continue;
        // Without its value the option is the error; a "--" after it would be taken as one.
        if (i + 1 == words.size()) return prepared;
        prepared.push_back(words[++i]);
    }
    if (!values.empty()) prepared.push_back("--");
    prepared.insert(prepared.end(), values.begin(), values.end());
    return prepared;
}

std::string CommandParser::Usage(const CLI::App* at) const {
    // The tool's own usage, also for a line of run mode, whose parser lacks the tool's options.
    if (at == &app_) return "Usage: bigdata-host [OPTIONS] COMMAND";
    std::vector<std::string> names;
    for (const CLI::App* up = at; up != nullptr && up != &app_; up = up->get_parent()) {
        names.insert(names.begin(), up->get_name());
    }
    const auto format = std::dynamic_pointer_cast<HelpFormatter>(app_.get_formatter());
    const std::string arguments = format == nullptr ? std::string() : format->Arguments(at);
    std::string usage = "Usage: bigdata-host";
    for (const std::string& word : {Joined(names), arguments}) {
        if (!word.empty()) usage += " " + word;
    }
    return usage;
}

Outcome CommandParser::UsageError(std::string message, const CLI::App* at) const {
    return Fail(std::move(message), kUsageError, {Usage(at), kMoreHelp});
}

Outcome CommandParser::Leftovers() const {
    std::vector<std::string> names;
    const std::vector<const CLI::App*> chain = Chosen(app_);
    for (size_t level = 0; level <= chain.size(); ++level) {
        const CLI::App* at = level == 0 ? &app_ : chain[level - 1];
        if (level > 0) names.push_back(at->get_name());
        std::vector<std::string> rest = at->remaining();
        // Words after a "--" are values, whatever they look like.
        const auto values = std::find(rest.begin(), rest.end(), "--");
        const auto option = std::find_if(rest.begin(), values, [](const std::string& word) {
            return word.size() > 1 && word[0] == '-';
        });
        const bool unknownOption = option != values;
        const std::string word = unknownOption ? *option : std::string();
        rest.erase(std::remove(rest.begin(), rest.end(), "--"), rest.end());
        if (rest.empty()) continue;
        const std::string path = Joined(names);
        const std::string prefix = path.empty() ? std::string() : path + ": ";
        std::string message;
        if (unknownOption) {
            const std::string name = word.substr(0, word.find('='));
            message = prefix + "unknown option " + word;
            if (runner_.IsToolOption(name)) {
                message += "; the tool's own options go before the command, as in: bigdata-host " +
                           name + " ... " + (runner_.runMode_ ? "run" : path);
            }
        } else if (!at->get_subcommands({}).empty()) {
            message =
                "unknown command: " + Joined(names) + (names.empty() ? "" : " ") + Joined(rest);
        } else {
            message = prefix + "unexpected argument " + Joined(rest);
        }
        return UsageError(message, at);
    }
    return Outcome();
}

Outcome CommandParser::Failure(const CLI::Error& error) const {
    if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr ||
        dynamic_cast<const CLI::CallForAllHelp*>(&error) != nullptr) {
        Outcome leftovers = Leftovers();  // help of an unknown command is an error
        return leftovers.ok ? Show(app_.help()) : leftovers;
    }
    if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) return Show(error.what());
    // "map ovex-id -x": the unknown option tells more than the value it left missing.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        Outcome leftovers = Leftovers();
        if (!leftovers.ok) return leftovers;
    }
    const std::string message = OwnWording(error);
    // Errors of the tool's own options name the option first; those of a command, the command.
    const std::vector<const CLI::App*> chain = Chosen(app_);
    const bool ownOption = runner_.IsToolOption(message.substr(0, message.find(':')));
    const CLI::App* at = chain.empty() || ownOption ? &app_ : chain.back();
    return UsageError((at == &app_ ? std::string() : Path() + ": ") + message, at);
}

std::vector<std::string> CommandParser::NotLoadedHints(const std::string& first) const {
    const std::string what = first == "map load"         ? "the report map is"
                             : first == "catalogue load" ? "the event catalogue is"
                                                         : "the report map and the event "
                                                           "catalogue are";
    std::string options;
    for (const std::string& word : runner_.invocationOptions_) options += ShellQuoted(word) + " ";
    std::string command;
    std::string line;
    for (const std::string& word : runner_.invocationCommand_) {
        command += (command.empty() ? "" : " ") + ShellQuoted(word);
        line += (line.empty() ? "" : " ") + RunQuoted(word);
    }
    if (line.empty()) command = line = Path() + " ...";
    const std::string started = "bigdata-host --init " + options + command;
    return {"hint: " + what +
                " not loaded: each bigdata-host command starts with nothing loaded, so this "
                "answer comes from empty tables",
            "hint: --init loads both files first as a host's start-up does, as in: " + started,
            "hint: or give `" + first + "` first in run mode, as in: printf " +
                ShellQuoted("%s\\n") + " " + ShellQuoted(first) + " " + ShellQuoted(line) +
                " | bigdata-host " + options + "run"};
}

Outcome CommandParser::Run() {
    Outcome outcome = Leftovers();
    if (!outcome.ok) return outcome;
    const std::vector<const CLI::App*> chain = Chosen(app_);
    const CLI::App* leaf = chain.empty() ? &app_ : chain.back();
    const auto action = actions_.find(leaf);
    // No command at all: an error, with what there is to choose from.
    if (chain.empty()) {
        outcome = Fail("missing COMMAND", kUsageError, Lines(app_.help()));
        return outcome;
    }
    // A group without its verb: what there is to choose from.
    if (action == actions_.end()) return Show(app_.help());
    outcome = Guarded(action->second);
    const auto load = loadFirst_.find(leaf);
    if (load != loadFirst_.end() && !runner_.runMode_ && !runner_.startedUp_) {
        for (std::string& hint : NotLoadedHints(load->second)) {
            outcome.hints.push_back(std::move(hint));
        }
    }
    return outcome;
}
