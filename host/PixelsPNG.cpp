/*
 * Copies 0x00RRGGBB pixels row by row into a cairo RGB24 image surface, following the surface's
 * stride, and has cairo encode the surface as a PNG file.
 */
#include "PixelsPNG.h"

#include <cairo.h>

bool WritePixelsPNG(const std::vector<uint32_t>& pixels, int width, int height, const std::string& path,
                    std::string& error)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // A null data pointer skips the copy. The write's status then carries the failure.
  for (int y = 0; data && y < height; ++y)
  {
    const uint32_t* src = pixels.data() + static_cast<size_t>(y) * width;
    auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    // The top byte is set to 0xFF; RGB24 does not use it, so only the low 24 bits matter.
    for (int x = 0; x < width; ++x) dst[x] = 0xFF000000u | src[x];
  }
  // mark_dirty tells cairo that the buffer was written directly, after the earlier flush, before
  // it reads the data.
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
  {
    error = "cannot write " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}
