#pragma once
// PNG bytes to Cairo image surfaces, with libpng.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace PNGDecode
{
// Where PNG bytes come from: a file, read as it is decoded (no copy of the
// whole file in fresh memory), or bytes in memory that outlive the decoding.
struct Source
{
  std::string path;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Width and height from the header; false when the bytes do not start a PNG.
bool ReadSize(const uint8_t* data, size_t size, int& width, int& height);
// The whole image as premultiplied ARGB32 (any PNG colour type and depth);
// nullptr, without a word on stderr, for bytes that do not decode, or when
// stop (asked every few rows) returns true.
cairo_surface_t* Decode(const uint8_t* data, size_t size, const std::function<bool()>& stop = {});
// The same at half the size (each 2 x 2 block averaged, an odd last row or
// column left out), without the whole image ever being in memory; nullptr
// also for an interlaced file.
cairo_surface_t* DecodeHalved(const uint8_t* data, size_t size);
// The same from a source; nullptr also when its file cannot be read.
cairo_surface_t* Decode(const Source& source, const std::function<bool()>& stop = {});
cairo_surface_t* DecodeHalved(const Source& source);
} // namespace PNGDecode
