#pragma once
// Bitmaps: decoded pixels (APIBitmap, shared through a process-wide cache) and
// the light handle controls keep (IBitmap). A bitmap's logical size is its
// stored pixel size divided by the resolution of the file it came from
// ("Knob@2x.png" has resolution 2). Frames of a strip are stacked vertically
// or laid side by side.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IGraphicsResources.h"
#include "PNGDecode.h"

typedef struct _cairo_surface cairo_surface_t;

// How soon the whole of an image is wanted.
enum class EDecodePriority
{
  Background, // some time: a worker at low priority
  Urgent      // now: a worker at normal priority, beside any background one
};

// Decoded pixels (cairo image surfaces, ARGB32 premultiplied). An image
// loaded from a PNG decodes on a worker thread, so that the images an editor
// loads one after another decode side by side; its size is known at once
// (from the PNG header) and the first look at its pixels waits for them. A
// double-resolution image is decoded halved there, which is what drawing at
// scale 1 needs; the whole image is decoded from the same source (the file
// read again, or the kept bytes) in the background from the first frame after
// a surface's first picture, or at once when something needs it before then
// (another scale, or drawing from the source pixels). An urgent decode never
// waits for a background one to get CPU time: both run, and whichever
// finishes first is kept (the other stops). A small image decodes, whole and
// halved, on the first look at it.
class APIBitmap
{
public:
  // Pixels at hand: takes ownership of one reference to the surface.
  APIBitmap(cairo_surface_t* pSurface, int resolution);
  // Pixels to come from a PNG of the given size (stored pixels), which the
  // worker thread reads.
  APIBitmap(int width, int height, int resolution, PNGDecode::Source source, const std::string& name);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  // The whole image, at its stored resolution.
  cairo_surface_t* GetSurface();
  // Starts decoding the whole image on a worker thread of that priority, if
  // it is not decoded and no worker of that priority has been started.
  void PrefetchWhole(EDecodePriority priority);
  // Waits until the decodes started so far have finished.
  void WaitForDecoding();
  int PixelWidth() const { return mWidth; }
  int PixelHeight() const { return mHeight; }
  int GetResolution() const { return mResolution; } // stored pixels per logical pixel

  // Frame frameIdx (zero-based) of this image seen as a strip of nFrames, for
  // drawing at `scale` device pixels per logical pixel, so that redraws only
  // copy. At scale 1 a double-resolution image serves every frame from its
  // halved copy; other scales resample a frame with a good filter on first
  // use and keep the two most recently used scales. Returns a new reference
  // (the caller destroys it), or nullptr for a frame out of range.
  cairo_surface_t* GetScaledFrame(int nFrames, bool framesAreHorizontal, int frameIdx, float scale);
  // Bytes of pixels held: the halved copy, the whole image once decoded, and
  // every resampled frame kept.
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
    cairo_surface_t* whole = nullptr;
    cairo_surface_t* half = nullptr;
  };
  // Waits for the worker (once) and takes its result.
  void Ready();
  // Ready, and the whole image decoded.
  void Whole();
  // The whole image from the PNG bytes (transparent when they do not
  // decode), or nullptr when stop() said so on the way.
  cairo_surface_t* DecodeWhole(const std::function<bool()>& stop) const;
  void WholeWorker(EDecodePriority priority);
  // Keeps the first whole image offered; destroys a later one.
  void PublishWhole(cairo_surface_t* pWhole);

  int mWidth, mHeight, mResolution;
  const PNGDecode::Source mPNG; // kept for the whole image
  std::string mName;
  std::once_flag mReadyOnce;
  std::future<Decoded> mPending;
  std::atomic<cairo_surface_t*> mSurface{nullptr}; // the whole image, once decoded
  std::atomic<bool> mClosing{false};               // stops the whole-image workers
  std::mutex mWholeMutex;
  std::condition_variable mWholeDecoded;
  bool mWholeStarted[2] = {false, false}; // by EDecodePriority; under mWholeMutex
  std::future<void> mWholeWorkers[2];
  cairo_surface_t* mHalf = nullptr; // double-resolution images only
  std::mutex mScaledMutex;          // editors of several instances share the image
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
// Starts decoding the whole of every cached double-resolution image (drawing
// at scale 1 needs only their halved copies), side by side rather than one by
// one: urgently for a surface about to draw at another scale, in the
// background once a surface has shown its first picture.
void PrefetchWhole(EDecodePriority priority);
// Waits until every decode started so far has finished (for measurements and
// tests that compare memory).
void WaitForDecoding();
// Pixel bytes of every cached image (MemoryBytes of each).
size_t MemoryBytes();
} // namespace BitmapCache
