#pragma once
// Memory for big pixel buffers. The first touch of fresh memory costs a page
// fault per 4 KiB page, and on a virtual machine such a fault costs tens of
// microseconds: decoding the editor's strips was mostly that. Surfaces of a
// megabyte or more therefore come from huge pages where the system offers
// them (one fault per 2 MiB); smaller ones from the heap. All start zeroed.

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace PixelMemory
{
// A zeroed (transparent) ARGB32 image surface, as cairo_image_surface_create
// gives, in such memory; a surface in an error state when memory runs out.
cairo_surface_t* CreateSurface(int width, int height);
// The bytes of memory a surface's pixels hold (stride x height for a surface
// that was not made by CreateSurface); 0 for nullptr.
size_t SurfaceBytes(cairo_surface_t* pSurface);
} // namespace PixelMemory
