#pragma once
// What the screen shows of a rectangle, read back with GDI: the host's editor
// screenshot and the Windows tests both see what a user sees, child windows
// (the typed entry) included.

#include <cstdint>
#include <vector>

// Pixels 0x00RRGGBB, row by row from the top; false (pixels zero) when the
// screen cannot be read or the rectangle is empty.
bool ReadScreenPixels(int left, int top, int width, int height, std::vector<uint32_t>& pixels);
