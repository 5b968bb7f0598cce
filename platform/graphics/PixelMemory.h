#pragma once
// Memory for big pixel buffers and image bytes. The first touch of fresh
// memory costs a page fault per 4 KiB page, and on a virtual machine such a
// fault costs tens of microseconds: decoding the editor's strips was mostly
// that. Buffers of a megabyte or more therefore come from huge pages where
// the system offers them (one fault per 2 MiB); smaller ones from the heap.
// All of it starts zeroed.

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;

namespace PixelMemory
{
class Block
{
public:
  explicit Block(size_t bytes = 0);
  ~Block();
  Block(Block&& other) noexcept;
  Block& operator=(Block&& other) noexcept;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  unsigned char* Data() const { return mData; }
  size_t Size() const { return mSize; }
  // What the block holds of the system's memory (huge pages are whole).
  size_t Reserved() const { return mReserved; }

private:
  unsigned char* mData = nullptr;
  size_t mSize = 0;
  size_t mReserved = 0;
  bool mMapped = false;
};

// A zeroed (transparent) ARGB32 image surface, as cairo_image_surface_create
// gives, in such memory; a surface in an error state when memory runs out.
cairo_surface_t* CreateSurface(int width, int height);
// The bytes of memory a surface's pixels hold (stride x height for a surface
// that was not made by CreateSurface); 0 for nullptr.
size_t SurfaceBytes(cairo_surface_t* pSurface);
} // namespace PixelMemory
