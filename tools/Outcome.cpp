#include "Outcome.h"

#include <exception>
#include <new>
#include <utility>

Outcome Done(Json result, std::string note) {
    Outcome outcome;
    outcome.result = std::move(result);
    outcome.note = std::move(note);
    return outcome;
}

Outcome Fail(std::string error, int status, std::vector<std::string> hints) {
    Outcome outcome;
    outcome.ok = false;
    outcome.error = std::move(error);
    outcome.status = status;
    outcome.hints = std::move(hints);
    return outcome;
}

Outcome Show(std::string text) {
    Outcome outcome;
    outcome.shown = true;
    outcome.text = std::move(text);
    return outcome;
}

Outcome Guarded(const std::function<Outcome()>& action) {
    try {
        return action();
    } catch (const std::bad_alloc&) {
        return Fail("out of memory", kFailed);
    } catch (const std::exception& e) {
        return Fail(e.what(), kFailed);
    } catch (...) {
        return Fail("unknown exception", kFailed);
    }
}

int Print(Output& output, const Outcome& outcome) {
    if (outcome.shown) {
        output.Shown(outcome.text);
    } else if (outcome.ok) {
        output.Result(outcome.result, outcome.note, outcome.hints);
    } else {
        output.Error(outcome.error);
    }
    for (const std::string& hint : outcome.hints) output.Hint(hint);
    return outcome.status;
}
