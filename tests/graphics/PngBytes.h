#pragma once
// PNG encoding of a Cairo surface into memory, for images that tests and
// benchmarks paint themselves and register as embedded resources.

#include <cairo.h>

#include <vector>

inline std::vector<unsigned char> SurfacePNGBytes(cairo_surface_t* surface)
{
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(
    surface,
    [](void* closure, const unsigned char* data, unsigned int len) {
      auto* out = static_cast<std::vector<unsigned char>*>(closure);
      out->insert(out->end(), data, data + len);
      return CAIRO_STATUS_SUCCESS;
    },
    &bytes);
  return bytes;
}
