/*
 * Measures the visible console window, not its scroll buffer; Right is inclusive, hence the +1.
 */
#include <windows.h>

#include "Terminal.h"

size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return 0;
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}
