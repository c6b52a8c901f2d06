#include "Help.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "Terminal.h"

namespace {

constexpr size_t kDefaultWidth = 80;
constexpr size_t kNarrowest = 20;

// One line broken into pieces of at most `width` columns, the later ones indented by `indent`
// (less than `width`). Pieces break at blanks; a word longer than a piece breaks after its last
// "/" that fits, else at the width.
void WrapLine(const std::string& line, size_t width, size_t indent, std::string& out) {
    std::string rest = line;
    const std::string pad(indent, ' ');
    size_t from = 0;  // where the piece's own text starts, after its indent
    while (rest.size() > width) {
        size_t cut = rest.rfind(' ', width);
        while (cut != std::string::npos && cut > from && rest[cut - 1] == ' ') --cut;
        if (cut == std::string::npos || cut <= from) {
            const size_t slash = rest.rfind('/', width - 1);
            cut = slash != std::string::npos && slash > from ? slash + 1 : width;
        }
        out += rest.substr(0, cut) + '\n';
        const size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return;
        rest = pad + rest.substr(next);
        from = indent;
    }
    out += rest + '\n';
}

}  // namespace

std::string Wrapped(const std::string& text, size_t width, size_t column) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const bool item = !line.empty() && line[0] == ' ';
        // An item's continuation starts at the description column, or halfway when that column
        // would leave too little room.
        WrapLine(line, width, item ? std::min(column, width / 2) : 0, out);
    }
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}

size_t HelpWidth() {
    const char* columns = std::getenv("COLUMNS");
    if (columns != nullptr) {
        const long value = std::strtol(columns, nullptr, 10);
        // Text that does not start with a number reads as 0 and falls below the minimum, so the
        // terminal decides instead.
        if (value >= static_cast<long>(kNarrowest) && value < 10000) {
            return static_cast<size_t>(value);
        }
    }
    const size_t terminal = TerminalColumns();
    return terminal >= kNarrowest ? terminal : kDefaultWidth;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    return Wrapped(CLI::Formatter::make_help(app, std::move(name), mode), width_,
                   get_column_width());
}

std::string HelpFormatter::Arguments(const CLI::App* sub) const {
    std::string arguments;
    const auto add = [&arguments](const std::string& word) {
        arguments += (arguments.empty() ? "" : " ") + word;
    };
    const CLI::Option* help = sub->get_help_ptr();
    const auto options = sub->get_options(
        [help](const CLI::Option* option) { return option->nonpositional() && option != help; });
    if (!options.empty()) add("[" + get_label("OPTIONS") + "]");
    // The empty filter returns the defined subcommands, while a call without one returns those
    // parsed. A group returns here, so its own positionals are not listed.
    if (!sub->get_subcommands({}).empty()) {
        add(sub->get_parent() == nullptr ? "COMMAND" : "VERB");
        return arguments;
    }
    for (const CLI::Option* positional :
         sub->get_options([](const CLI::Option* option) { return option->get_positional(); })) {
        add(make_option_usage(positional));
    }
    return arguments;
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    const std::string arguments = Arguments(app);
    return get_label("Usage") + ": " + name + (arguments.empty() ? "" : " " + arguments) + "\n";
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    std::stringstream out;
    const std::string arguments = Arguments(sub);
    CLI::detail::format_help(out, sub->get_name() + (arguments.empty() ? "" : " " + arguments),
                             sub->get_description(), get_column_width());
    return out.str();
}
