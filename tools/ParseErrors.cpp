#include "ParseErrors.h"

#include <CLI/CLI.hpp>

std::string OwnWording(const CLI::Error& error) {
    const std::string message = error.what();
    const size_t colon = message.find(": ");
    const std::string name = message.substr(0, colon);
    const std::string rest = colon == std::string::npos ? message : message.substr(colon + 2);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        const size_t is = message.rfind(" is required");
        if (is != std::string::npos) return "missing " + message.substr(0, is);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr) return message;
    const size_t flag = message.rfind(" was given a disallowed flag override");
    if (flag != std::string::npos) return "--" + message.substr(0, flag) + ": takes no value";
    const std::string received = " required but received ";
    const size_t at = rest.find(received);
    if (at != std::string::npos) {
        return name + ": given " + rest.substr(at + received.size()) +
               " times, but it takes one value";
    }
    const size_t required = rest.find(" required ");
    const size_t missing = rest.rfind(" missing");
    if (required != std::string::npos && missing != std::string::npos && missing > required) {
        const size_t from = required + 10;
        return name + ": missing its value " + rest.substr(from, missing - from);
    }
    return message;
}
