#include "IBitmap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <mutex>
#include <utility>

#include <cairo.h>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "../core/IPlugLogger.h"
#include "IGraphicsResources.h"
#include "PNGDecode.h"
#include "PixelMemory.h"

namespace
{
cairo_surface_t* Transparent(int width, int height)
{
  return PixelMemory::CreateSurface(std::max(1, width), std::max(1, height));
}

// Replaces pTarget's pixels with pSource scaled by scale, the edges padded
// (no transparent fringe from outside the source).
void PaintScaled(cairo_surface_t* pTarget, cairo_surface_t* pSource, double scale, cairo_filter_t filter)
{
  cairo_t* cr = cairo_create(pTarget);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, pSource, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Halving with a bilinear filter samples each output pixel at the corner of
// its 2 x 2 source pixels: their exact average.
cairo_surface_t* Halve(cairo_surface_t* pWhole)
{
  const int w = std::max(1, cairo_image_surface_get_width(pWhole) / 2);
  const int h = std::max(1, cairo_image_surface_get_height(pWhole) / 2);
  cairo_surface_t* pHalf = PixelMemory::CreateSurface(w, h);
  PaintScaled(pHalf, pWhole, 0.5, CAIRO_FILTER_BILINEAR);
  cairo_surface_flush(pHalf);
  return pHalf;
}

bool Fits(cairo_surface_t* pSurface, int width, int height)
{
  return pSurface && cairo_surface_status(pSurface) == CAIRO_STATUS_SUCCESS &&
         cairo_image_surface_get_width(pSurface) == width && cairo_image_surface_get_height(pSurface) == height;
}
} // namespace

APIBitmap::APIBitmap(cairo_surface_t* pSurface, int resolution)
    : mWidth(cairo_image_surface_get_width(pSurface)), mHeight(cairo_image_surface_get_height(pSurface)),
      mResolution(resolution > 0 ? resolution : 1)
{
  std::promise<Decoded> ready;
  ready.set_value(Decoded{pSurface, mResolution == 2 ? Halve(pSurface) : nullptr});
  mPending = ready.get_future();
}

APIBitmap::APIBitmap(int width, int height, int resolution, PNGDecode::Source source, const std::string& name)
    : mWidth(width), mHeight(height), mResolution(resolution > 0 ? resolution : 1), mPNG(std::move(source)), mName(name)
{
  // A small image costs less to decode than a thread costs to start: it is
  // decoded, whole and halved, on the first look at its pixels.
  constexpr long kSmallPixels = 256 * 256;
  const bool small = long(width) * long(height) <= kSmallPixels;
  auto decode = [this, small] {
    Decoded d;
    if (mResolution == 2) d.half = PNGDecode::DecodeHalved(mPNG);
    if (small && Fits(d.half, std::max(1, mWidth / 2), std::max(1, mHeight / 2)))
      d.whole = DecodeWhole({});
    else if (!Fits(d.half, std::max(1, mWidth / 2), std::max(1, mHeight / 2)))
    {
      // Not a double-resolution image, or one that cannot be read row pair
      // by row pair (interlaced): the whole of it.
      if (d.half) cairo_surface_destroy(d.half);
      d.half = nullptr;
      d.whole = DecodeWhole({});
      if (mResolution == 2) d.half = Halve(d.whole);
    }
    return d;
  };
  try
  {
    mPending = std::async(small ? std::launch::deferred : std::launch::async, decode);
  }
  catch (const std::system_error&)
  {
    // No thread to be had: decode here and now.
    std::promise<Decoded> ready;
    ready.set_value(decode());
    mPending = ready.get_future();
  }
}

APIBitmap::~APIBitmap()
{
  mClosing.store(true);
  for (std::future<void>& worker : mWholeWorkers)
    if (worker.valid()) worker.wait();
  // Waits for the decoding worker; a small image nobody looked at stays undecoded.
  if (mPending.valid() && mPending.wait_for(std::chrono::seconds(0)) != std::future_status::deferred) Ready();
  for (ScaledFrames& set : mScaled)
    for (cairo_surface_t* pFrame : set.frames)
      if (pFrame) cairo_surface_destroy(pFrame);
  if (mHalf) cairo_surface_destroy(mHalf);
  if (cairo_surface_t* pWhole = mSurface.load()) cairo_surface_destroy(pWhole);
}

cairo_surface_t* APIBitmap::DecodeWhole(const std::function<bool()>& stop) const
{
  cairo_surface_t* pSurface = PNGDecode::Decode(mPNG, stop);
  if (Fits(pSurface, mWidth, mHeight)) return pSurface;
  if (pSurface) cairo_surface_destroy(pSurface);
  if (stop && stop()) return nullptr;
  PlatformLog("image \"%s\" is not a readable PNG; it stays transparent", mName.c_str());
  return Transparent(mWidth, mHeight);
}

void APIBitmap::Ready()
{
  std::call_once(mReadyOnce, [this] {
    const Decoded d = mPending.get();
    mSurface.store(d.whole);
    mHalf = d.half;
  });
}

namespace
{
// For work nobody waits for yet: on Linux the nice value is the thread's own.
void LowerThisThreadsPriority()
{
#ifdef __linux__
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}
} // namespace

void APIBitmap::PublishWhole(cairo_surface_t* pWhole)
{
  {
    std::lock_guard<std::mutex> lock(mWholeMutex);
    if (!mSurface.load())
    {
      mSurface.store(pWhole);
      pWhole = nullptr;
    }
  }
  mWholeDecoded.notify_all();
  if (pWhole) cairo_surface_destroy(pWhole);
}

void APIBitmap::WholeWorker(EDecodePriority priority)
{
  if (priority == EDecodePriority::Background) LowerThisThreadsPriority();
  Ready();
  // Stops once the other worker has finished, or the image goes.
  if (cairo_surface_t* pWhole = DecodeWhole([this] { return mSurface.load() || mClosing.load(); }))
    PublishWhole(pWhole);
}

void APIBitmap::PrefetchWhole(EDecodePriority priority)
{
  if (mSurface.load()) return;
  const int i = static_cast<int>(priority);
  std::lock_guard<std::mutex> lock(mWholeMutex);
  if (mSurface.load() || mWholeStarted[i] || mClosing.load()) return;
  try
  {
    mWholeWorkers[i] = std::async(std::launch::async, [this, priority] { WholeWorker(priority); });
    mWholeStarted[i] = true;
  }
  catch (const std::system_error&)
  {
    // No thread: Whole() decodes when it is needed.
  }
}

void APIBitmap::WaitForDecoding()
{
  Ready();
  std::unique_lock<std::mutex> lock(mWholeMutex);
  if (mWholeStarted[0] || mWholeStarted[1]) mWholeDecoded.wait(lock, [this] { return mSurface.load() != nullptr; });
}

void APIBitmap::Whole()
{
  Ready();
  if (mSurface.load()) return;
  PrefetchWhole(EDecodePriority::Urgent);
  std::unique_lock<std::mutex> lock(mWholeMutex);
  if (mWholeStarted[static_cast<int>(EDecodePriority::Urgent)])
  {
    mWholeDecoded.wait(lock, [this] { return mSurface.load() != nullptr; });
    return;
  }
  lock.unlock();
  // No thread to be had: decode here, unless a background worker gets there first.
  if (cairo_surface_t* pWhole = DecodeWhole([this] { return mSurface.load() != nullptr; })) PublishWhole(pWhole);
}

cairo_surface_t* APIBitmap::GetSurface()
{
  Whole();
  return mSurface.load();
}

cairo_surface_t* APIBitmap::GetScaledFrame(int nFrames, bool framesAreHorizontal, int frameIdx, float scale)
{
  if (nFrames < 1 || frameIdx < 0 || frameIdx >= nFrames || !(scale > 0.f)) return nullptr;
  const int w = mWidth / mResolution, h = mHeight / mResolution; // logical
  const int fw = framesAreHorizontal ? w / nFrames : w, fh = framesAreHorizontal ? h : h / nFrames;
  if (fw <= 0 || fh <= 0) return nullptr;
  const int srcX = framesAreHorizontal ? w * frameIdx / nFrames : 0;
  const int srcY = framesAreHorizontal ? 0 : h * frameIdx / nFrames;
  Ready();
  if (mHalf && scale == 1.f) return cairo_surface_create_for_rectangle(mHalf, srcX, srcY, fw, fh);
  Whole();

  std::lock_guard<std::mutex> lock(mScaledMutex);
  ScaledFrames* pSet = nullptr;
  for (ScaledFrames& set : mScaled)
    if (set.n == nFrames && set.horizontal == framesAreHorizontal && set.scale == scale) pSet = &set;
  if (!pSet)
  {
    if (mScaled.size() >= 2)
    {
      // Evict the least recently used scale (a resize drag passes through many).
      auto oldest = mScaled.begin();
      for (auto it = mScaled.begin(); it != mScaled.end(); ++it)
        if (it->lastUse < oldest->lastUse) oldest = it;
      for (cairo_surface_t* pFrame : oldest->frames)
        if (pFrame) cairo_surface_destroy(pFrame);
      mScaled.erase(oldest);
    }
    mScaled.push_back(
      ScaledFrames{nFrames, framesAreHorizontal, scale, 0, std::vector<cairo_surface_t*>(nFrames, nullptr)});
    pSet = &mScaled.back();
  }
  pSet->lastUse = ++mUseCounter;

  cairo_surface_t*& pFrame = pSet->frames[frameIdx];
  if (!pFrame)
  {
    const int tw = static_cast<int>(std::ceil(fw * scale - 1e-3f)),
              th = static_cast<int>(std::ceil(fh * scale - 1e-3f));
    pFrame = PixelMemory::CreateSurface(std::max(1, tw), std::max(1, th));
    // Only this frame's pixels, padded at the edges: no bleeding from its neighbours.
    cairo_surface_t* pSub = cairo_surface_create_for_rectangle(mSurface.load(), srcX * mResolution, srcY * mResolution,
                                                               fw * mResolution, fh * mResolution);
    PaintScaled(pFrame, pSub, double(scale) / mResolution, CAIRO_FILTER_GOOD);
    cairo_surface_destroy(pSub);
  }
  return cairo_surface_reference(pFrame);
}

size_t APIBitmap::MemoryBytes()
{
  auto bytes = PixelMemory::SurfaceBytes;
  Ready();
  size_t total = bytes(mHalf) + bytes(mSurface.load());
  std::lock_guard<std::mutex> lock(mScaledMutex);
  for (const ScaledFrames& set : mScaled)
    for (cairo_surface_t* pFrame : set.frames) total += bytes(pFrame);
  return total;
}

IBitmap::IBitmap(std::shared_ptr<APIBitmap> pAPIBitmap, int nFrames, bool framesAreHorizontal, const std::string& name)
    : mAPIBitmap(std::move(pAPIBitmap)), mN(nFrames > 0 ? nFrames : 1), mFramesAreHorizontal(framesAreHorizontal),
      mResourceName(name)
{}

namespace
{
// "Knob.png", 2 -> "Knob@2x.png"; scale 1 keeps the name.
std::string ScaledName(const std::string& name, int scale)
{
  if (scale == 1) return name;
  const size_t dot = name.rfind('.');
  const std::string suffix = "@" + std::to_string(scale) + "x";
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

// The file's first count bytes; empty on failure.
std::vector<uint8_t> ReadHeader(const std::string& path, size_t count)
{
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(count);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) return {};
  return bytes;
}

// The decoding worker reads a file itself, as it decodes; embedded bytes stay
// valid for the life of the process (the registration's promise), so the
// worker reads them where they are. The image keeps the source: its whole is
// decoded from it later.
std::shared_ptr<APIBitmap> LoadScale(const std::string& name, int scale, const IGraphicsResources::Scope& scope)
{
  constexpr size_t kHeaderBytes = 24;
  const std::string fileName = ScaledName(name, scale);
  const IGraphicsResources::Location loc = IGraphicsResources::Find(fileName, scope);
  int width = 0, height = 0;
  PNGDecode::Source source;
  if (loc.data)
  {
    if (!PNGDecode::ReadSize(loc.data, loc.size, width, height)) return nullptr;
    source.data = loc.data;
    source.size = loc.size;
    return std::make_shared<APIBitmap>(width, height, scale, std::move(source), fileName);
  }
  if (loc.path.empty()) return nullptr;
  const std::vector<uint8_t> header = ReadHeader(loc.path, kHeaderBytes);
  if (!PNGDecode::ReadSize(header.data(), header.size(), width, height)) return nullptr;
  source.path = loc.path;
  return std::make_shared<APIBitmap>(width, height, scale, std::move(source), loc.path);
}

constexpr int kMaxResolution = 4;

std::mutex sCacheMutex;
// Key: name, target scale, bundle identifier, shared-resources sub-path.
using CacheKey = std::tuple<std::string, int, std::string, std::string>;
std::map<CacheKey, std::shared_ptr<APIBitmap>> sCache;
} // namespace

namespace BitmapCache
{
std::shared_ptr<APIBitmap> DecodePNG(const void* pData, size_t size, int resolution)
{
  cairo_surface_t* pSurface = PNGDecode::Decode(static_cast<const uint8_t*>(pData), size);
  return pSurface ? std::make_shared<APIBitmap>(pSurface, resolution) : nullptr;
}

std::shared_ptr<APIBitmap> Load(const std::string& name, int targetScale, const IGraphicsResources::Scope& scope)
{
  if (targetScale < 1) targetScale = 1;
  std::lock_guard<std::mutex> lock(sCacheMutex);
  const CacheKey key(name, targetScale, scope.bundleID, scope.sharedSubPath);
  auto it = sCache.find(key);
  if (it != sCache.end()) return it->second;

  std::shared_ptr<APIBitmap> pBitmap;
  // The wanted resolution or finer first (scaled down when drawn), then coarser.
  for (int s = targetScale; !pBitmap && s <= kMaxResolution; s++) pBitmap = LoadScale(name, s, scope);
  for (int s = targetScale - 1; !pBitmap && s >= 1; s--) pBitmap = LoadScale(name, s, scope);

  if (!pBitmap)
  {
    PlatformLog("image \"%s\" (or \"%s\") not found or not a readable PNG; drawing a placeholder", name.c_str(),
                ScaledName(name, 2).c_str());
    return nullptr; // not cached: a later search path may provide it
  }
  sCache[key] = pBitmap;
  return pBitmap;
}

void Clear()
{
  std::lock_guard<std::mutex> lock(sCacheMutex);
  sCache.clear();
}

int Size()
{
  std::lock_guard<std::mutex> lock(sCacheMutex);
  return static_cast<int>(sCache.size());
}

void PrefetchWhole(EDecodePriority priority)
{
  std::lock_guard<std::mutex> lock(sCacheMutex);
  for (auto& entry : sCache)
    if (entry.second->GetResolution() == 2) entry.second->PrefetchWhole(priority);
}

void WaitForDecoding()
{
  std::vector<std::shared_ptr<APIBitmap>> images;
  {
    std::lock_guard<std::mutex> lock(sCacheMutex);
    for (auto& entry : sCache) images.push_back(entry.second);
  }
  for (auto& pImage : images) pImage->WaitForDecoding();
}

size_t MemoryBytes()
{
  std::lock_guard<std::mutex> lock(sCacheMutex);
  size_t total = 0;
  for (auto& entry : sCache) total += entry.second->MemoryBytes();
  return total;
}
} // namespace BitmapCache
