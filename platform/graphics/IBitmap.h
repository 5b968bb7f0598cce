#pragma once
// Bitmaps: decoded pixels (APIBitmap, shared through a process-wide cache) and
// the light handle controls keep (IBitmap). A bitmap's logical size is its
// stored pixel size divided by the resolution of the file it came from
// ("Knob@2x.png" has resolution 2). Frames of a strip are stacked vertically
// or laid side by side.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IGraphicsResources.h"

typedef struct _cairo_surface cairo_surface_t;

// Decoded pixels (a cairo image surface, ARGB32 premultiplied). An image
// loaded from a PNG is decoded on a worker thread, so that the images an
// editor loads one after another decode side by side; its size is known at
// once (from the PNG header) and the first look at its pixels waits for them.
class APIBitmap
{
public:
  // Pixels at hand: takes ownership of one reference to the surface.
  APIBitmap(cairo_surface_t* pSurface, int resolution);
  // Pixels to come: decode() runs on a worker thread and returns a surface of
  // width x height (or nullptr on failure: the image is then transparent).
  APIBitmap(int width, int height, int resolution, std::function<cairo_surface_t*()> decode);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* GetSurface();
  int PixelWidth() const { return mWidth; }
  int PixelHeight() const { return mHeight; }
  int GetResolution() const { return mResolution; } // stored pixels per logical pixel

  // Frame frameIdx (zero-based) of this image seen as a strip of nFrames, for
  // drawing at `scale` device pixels per logical pixel, so that redraws only
  // copy. A double-resolution image is also kept halved (made with the
  // decoding, once), which serves every frame at scale 1 without further
  // memory; other scales resample a frame with a good filter on first use
  // and keep the two most recently used scales. Returns a new reference (the
  // caller destroys it), or nullptr for a frame out of range.
  cairo_surface_t* GetScaledFrame(int nFrames, bool framesAreHorizontal, int frameIdx, float scale);
  // Bytes of pixels held: the decoded image, its halved copy and every
  // resampled frame kept.
  size_t MemoryBytes();

private:
  struct ScaledFrames
  {
    int n;
    bool horizontal;
    float scale;
    uint64_t lastUse;
    std::vector<cairo_surface_t*> frames;
  };
  struct Decoded
  {
    cairo_surface_t* surface = nullptr;
    cairo_surface_t* half = nullptr;
  };
  static Decoded Decode(const std::function<cairo_surface_t*()>& decode, int width, int height, int resolution);
  // Waits for the worker (once) and takes its result.
  void Ready();

  int mWidth, mHeight, mResolution;
  std::once_flag mReadyOnce;
  std::future<Decoded> mPending;
  cairo_surface_t* mSurface = nullptr;
  cairo_surface_t* mHalf = nullptr; // double-resolution images only
  std::mutex mScaledMutex; // editors of several instances share the image
  std::vector<ScaledFrames> mScaled;
  uint64_t mUseCounter = 0;
};

class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<APIBitmap> pAPIBitmap, int nFrames, bool framesAreHorizontal, const std::string& name);

  // False when the image could not be loaded: drawing it paints a placeholder.
  bool IsValid() const { return mAPIBitmap != nullptr; }
  int W() const { return mAPIBitmap ? mAPIBitmap->PixelWidth() / mAPIBitmap->GetResolution() : 0; }
  int H() const { return mAPIBitmap ? mAPIBitmap->PixelHeight() / mAPIBitmap->GetResolution() : 0; }
  int N() const { return mN; }
  // One frame (integer division by the frame count).
  int FW() const { return mFramesAreHorizontal ? W() / mN : W(); }
  int FH() const { return mFramesAreHorizontal ? H() : H() / mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  int GetResolution() const { return mAPIBitmap ? mAPIBitmap->GetResolution() : 1; }
  const std::string& GetResourceName() const { return mResourceName; }
  APIBitmap* GetAPIBitmap() const { return mAPIBitmap.get(); }

private:
  std::shared_ptr<APIBitmap> mAPIBitmap;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  std::string mResourceName;
};

// Process-wide cache of decoded images keyed by file name, target scale and
// look-up scope, safe to use from several editors at once.
namespace BitmapCache
{
// The decoded image for a file name, loading it on first use; nullptr (and a
// message on stderr) when no file or embedded resource of that name exists.
// The lookup tries "name@<s>x.ext" for s = targetScale and above, then below,
// where s = 1 means the plain name; each through IGraphicsResources::Find.
std::shared_ptr<APIBitmap> Load(const std::string& name, int targetScale,
                                const IGraphicsResources::Scope& scope = IGraphicsResources::Scope());
// Decodes a PNG held in memory (no caching); nullptr when it is not one.
std::shared_ptr<APIBitmap> DecodePNG(const void* pData, size_t size, int resolution);
void Clear();
int Size();
// Pixel bytes of every cached image (MemoryBytes of each).
size_t MemoryBytes();
} // namespace BitmapCache
