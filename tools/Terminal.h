// The one system call of the host tool that differs between Windows and POSIX, behind a seam of
// its own (Terminal_posix.cpp, Terminal_windows.cpp, chosen by CMake).
#pragma once

#include <cstddef>

// The columns of the terminal that standard output writes to; 0 when it is no terminal.
size_t TerminalColumns();
