// <Windows.h> as Windows' case-insensitive file system finds it.
#pragma once
#include <windows.h>
