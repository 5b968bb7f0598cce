#include "PixelMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <cairo.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace
{
constexpr size_t kHugePage = size_t(2) << 20;
// Below this the heap serves: rounding up to a huge page would waste too much.
constexpr size_t kLargeBytes = size_t(1) << 20;

// An anonymous mapping of whole huge pages, aligned to them so the kernel can
// back it with huge pages; nullptr when there is no memory, and always where
// there is no such mapping (Windows): the heap serves then.
unsigned char* MapHuge(size_t reserved)
{
#ifndef __linux__
  (void)reserved;
  return nullptr;
#else
  const size_t span = reserved + kHugePage;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  const uintptr_t end = start + span, alignedEnd = aligned + reserved;
  if (end > alignedEnd) munmap(reinterpret_cast<void*>(alignedEnd), end - alignedEnd);
  auto* pData = reinterpret_cast<unsigned char*>(aligned);
#ifdef MADV_HUGEPAGE
  // A hint: without huge pages it still works. Not populated ahead with
  // MADV_POPULATE_WRITE: measured, that made the first opening slower and far
  // less even while the other images' threads were mapping memory too.
  madvise(pData, reserved, MADV_HUGEPAGE);
#endif
  return pData;
#endif
}

// Zeroed memory, mapped in huge pages when it is large.
class Block
{
public:
  explicit Block(size_t bytes);
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  unsigned char* Data() const { return mData; }
  // What the block holds of the system's memory (huge pages are whole).
  size_t Reserved() const { return mReserved; }

private:
  unsigned char* mData = nullptr;
  size_t mReserved = 0;
  bool mMapped = false;
};

Block::Block(size_t bytes)
{
  if (bytes == 0) return;
  if (bytes >= kLargeBytes)
  {
    mReserved = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    mData = MapHuge(mReserved);
    mMapped = mData != nullptr;
  }
  if (!mData)
  {
    mReserved = bytes;
    mData = static_cast<unsigned char*>(std::calloc(bytes, 1));
  }
  if (!mData) mReserved = 0;
}

Block::~Block()
{
#ifdef __linux__
  if (mMapped)
  {
    munmap(mData, mReserved);
    return;
  }
#endif
  std::free(mData);
}

const cairo_user_data_key_t kBlockKey = {};

void DestroyBlock(void* pBlock) { delete static_cast<Block*>(pBlock); }
} // namespace

namespace PixelMemory
{
cairo_surface_t* CreateSurface(int width, int height)
{
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* pBlock = new (std::nothrow) Block(static_cast<size_t>(stride) * static_cast<size_t>(height));
  if (!pBlock || !pBlock->Data())
  {
    delete pBlock;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1); // the error surface
  }
  cairo_surface_t* pSurface =
    cairo_image_surface_create_for_data(pBlock->Data(), CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_set_user_data(pSurface, &kBlockKey, pBlock, DestroyBlock) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(pSurface);
    delete pBlock;
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1);
  }
  return pSurface;
}

size_t SurfaceBytes(cairo_surface_t* pSurface)
{
  if (!pSurface || cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) return 0;
  if (auto* pBlock = static_cast<Block*>(cairo_surface_get_user_data(pSurface, &kBlockKey))) return pBlock->Reserved();
  return static_cast<size_t>(cairo_image_surface_get_stride(pSurface)) *
         static_cast<size_t>(cairo_image_surface_get_height(pSurface));
}
} // namespace PixelMemory
