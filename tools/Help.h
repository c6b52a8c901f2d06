// The look of the host tool's help: every line wrapped to the width of the terminal (80 columns
// when standard output is no terminal), and each command listed with its arguments, as in
// "ovex-id BI" or "report ID [ARG...]".
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

class HelpFormatter : public CLI::Formatter {
  public:
    explicit HelpFormatter(size_t width) : width_(width) {}

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    // The arguments a command takes, as on its usage line: "[OPTIONS]" when it has options
    // besides --help, then its positional values ("BI", "ID [ARG...]"), or "VERB" for a group.
    std::string Arguments(const CLI::App* sub) const;

  private:
    size_t width_;
};

// `text` with each line longer than `width` broken at blanks (a word longer than the line broken
// inside it, after a "/" where one fits); the continuation of a line that starts with a blank (an
// option or a command) starts at the description column `column`, or at half the width when that
// is less. No line of the result is longer than `width`.
std::string Wrapped(const std::string& text, size_t width, size_t column);

// The width help is wrapped to: the terminal's columns when standard output is one, else 80;
// COLUMNS, when set to a sensible number (20 or more), wins.
size_t HelpWidth();
