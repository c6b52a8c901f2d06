// The parts of the event service's interface that this library defines and exports.
#include <utility>

#include "Zerel.h"

// Defines the record's constants and folds an alternating argument list into payload pairs, one
// call per argument.
const int32_t Zerel::INVALID_NUM = -1;
const uint64_t Zerel::MAX_KEY_LEN = 32;
const uint64_t Zerel::MAX_VALUE_LEN = 1024;
const uint64_t Zerel::MAX_PAIR_NUM = 256;
const uint64_t Zerel::MAX_PATH_LEN = 256;
const uint64_t Zerel::MAX_FILE_NUM = 10;
const uint64_t Zerel::MAX_ARR_SIZE = 100;

void Ovex::VariadicKVPairs(Payload& payload, std::string& key, std::string value,
                           int32_t argIndex) {
    // The caller's `key` carries state between calls, so indexes must ascend from 0; a trailing
    // key without a value adds nothing.
    if (argIndex % 2 != 0) {
        payload.AddPair(key, value);
    } else {
        key = std::move(value);
    }
}

void Ovex::VariadicKVPairs(Payload& payload, std::string& key, const char* value,
                           int32_t argIndex) {
    // The explicit std::string selects the overload above instead of recursing here; `value` must
    // not be null.
    VariadicKVPairs(payload, key, std::string(value), argIndex);
}
