#pragma once
// <windows.h> for the graphics layer's Windows files, without the macros
// that would rename the layer's own functions (DrawText, LoadBitmap) or
// clash with the standard library (min, max). Include it before anything of
// the graphics layer.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#undef DrawText
#undef LoadBitmap
