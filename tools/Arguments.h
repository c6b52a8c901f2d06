// The host tool's reading of its arguments: 32-bit decimal ids and positions, NAME=VALUE and
// POS=VALUE pairs, and options given once per value.
//
// Thread safety: the readers keep no state; each validator is made once, on first use.
#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class Option;
class Validator;
}  // namespace CLI

// A whole word in plain decimal (an optional sign, then digits) that the config readers read as
// the same 32-bit number.
bool ReadArgument(const std::string& text, int32_t& value);
// The number of a word that ReadArgument accepts (its validator has checked it); 0 otherwise.
int32_t Argument(const std::string& text);
// Splits NAME=VALUE at the first "="; false when there is none.
bool SplitPair(const std::string& text, std::string& name, std::string& value);

// Checks that a value is a word ReadArgument accepts.
const CLI::Validator& Int32Validator();
// Checks that a value is NAME=VALUE.
const CLI::Validator& NamePairValidator();
// Checks that a value is POS=VALUE with POS a word ReadArgument accepts.
const CLI::Validator& PositionPairValidator();
// Makes `option` take one value per occurrence and keep every occurrence: its help shows one
// value (NAME), not a list (NAME ...), and `--plugin A B` leaves B to the command.
CLI::Option* Repeatable(CLI::Option* option);
