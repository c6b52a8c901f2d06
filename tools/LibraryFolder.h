// Where the product library was loaded from: path resolution reads the config folder beside it
// unless a config root is set, so the checker looks at the same files. One implementation per
// system, picked by CMake.
#pragma once

#include <string>

// The folder that holds the loaded BigdataOvexWrapper library; the empty text when unknown.
std::string LibraryFolder();
