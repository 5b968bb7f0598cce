#pragma once
// Writes what the editor screenshot read from the screen as a PNG, the same
// way on X11 and on Windows.

#include <cstdint>
#include <string>
#include <vector>

// pixels: width x height values 0x00RRGGBB, row by row from the top. False,
// with the reason in error, when the file cannot be written.
bool WritePixelsPNG(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path,
                    std::string& error);
