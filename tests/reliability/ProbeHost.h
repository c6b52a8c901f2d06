// What the tests that load the shipped library through UnloadProbe share: the config folder the
// probe expects, and the check of the answers that do not depend on the product adaptation.
#pragma once

#include <filesystem>

#include "UnloadProbe.h"

namespace probehost {

// Writes `folder`/config/ with the report map and the catalogue UnloadProbe.h describes.
void WriteConfig(const std::filesystem::path& folder);

// Expects the report map's answers, both channels' sends and the record limits.
void ExpectTablesAndChannels(const UnloadProbeResult& result);

}  // namespace probehost
