#include "Arguments.h"

#include <CLI/CLI.hpp>

#include "ReadInt32.h"

bool ReadArgument(const std::string& text, int32_t& value) {
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() == digits ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    return DE::ReadInt32(text, value) == DE::NumberReading::kOk;
}

int32_t Argument(const std::string& text) {
    int32_t value = 0;
    ReadArgument(text, value);
    return value;
}

bool SplitPair(const std::string& text, std::string& name, std::string& value) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) return false;
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

const CLI::Validator& Int32Validator() {
    static const CLI::Validator validator(
        [](std::string& text) {
            int32_t value = 0;
            return ReadArgument(text, value) ? std::string()
                                             : text + " is not a 32-bit decimal integer";
        },
        "", "INT32");
    return validator;
}

const CLI::Validator& NamePairValidator() {
    static const CLI::Validator validator(
        [](std::string& text) {
            return text.find('=') != std::string::npos ? std::string()
                                                       : "takes NAME=VALUE, not " + text;
        },
        "", "PAIR");
    return validator;
}

const CLI::Validator& PositionPairValidator() {
    static const CLI::Validator validator(
        [](std::string& text) {
            std::string position;
            std::string value;
            int32_t number = 0;
            return SplitPair(text, position, value) && ReadArgument(position, number)
                       ? std::string()
                       : "takes POS=VALUE with POS a 32-bit decimal integer, not " + text;
        },
        "", "POSPAIR");
    return validator;
}

CLI::Option* Repeatable(CLI::Option* option) {
    return option->expected(1)->allow_extra_args(false)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
}
