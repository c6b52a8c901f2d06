// JSON splitting of the file utility library (KtFileUtil). A converter is made for one
// conversion and destroyed right after it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "KtFileUtilExport.h"

class KTFILEUTIL_API JsonSdk {
  public:
    JsonSdk() = default;
    ~JsonSdk() = default;
    JsonSdk(const JsonSdk&) = delete;
    JsonSdk& operator=(const JsonSdk&) = delete;

    // Splits a JSON object into its members, in document order, appended to `members` as
    // (name, value): string values unescaped, any other value as its compact JSON text in which
    // every number keeps the text it has in `json`. A number beyond a double's range refuses the
    // whole text.
    // False for any text that is not exactly one JSON object; `members` is then to be ignored.
    bool JsonToVecString(std::vector<std::pair<std::string, std::string>>& members,
                         const std::string& json);
};
