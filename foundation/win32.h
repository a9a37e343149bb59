#pragma once

// <windows.h> as the program takes it, on Windows only: without its min and max macros (they
// break std::min, std::max and Qt) and without its rarely used parts. The Windows SDK's ODBC
// headers need it first.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
