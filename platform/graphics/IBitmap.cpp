#include "IBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <cairo.h>

#include "../core/IPlugLogger.h"
#include "IGraphicsResources.h"

APIBitmap::APIBitmap(cairo_surface_t* pSurface, int resolution)
  : mSurface(pSurface), mWidth(cairo_image_surface_get_width(pSurface)),
    mHeight(cairo_image_surface_get_height(pSurface)), mResolution(resolution > 0 ? resolution : 1)
{
}

APIBitmap::~APIBitmap()
{
  for (ScaledFrames& set : mScaled)
    for (cairo_surface_t* pFrame : set.frames)
      if (pFrame) cairo_surface_destroy(pFrame);
  cairo_surface_destroy(mSurface);
}

cairo_surface_t* APIBitmap::GetScaledFrame(int nFrames, bool framesAreHorizontal, int frameIdx, float scale)
{
  if (nFrames < 1 || frameIdx < 0 || frameIdx >= nFrames || !(scale > 0.f)) return nullptr;
  const int w = mWidth / mResolution, h = mHeight / mResolution; // logical
  const int fw = framesAreHorizontal ? w / nFrames : w, fh = framesAreHorizontal ? h : h / nFrames;
  if (fw <= 0 || fh <= 0) return nullptr;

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
    mScaled.push_back(ScaledFrames{nFrames, framesAreHorizontal, scale, 0, std::vector<cairo_surface_t*>(nFrames, nullptr)});
    pSet = &mScaled.back();
  }
  pSet->lastUse = ++mUseCounter;

  cairo_surface_t*& pFrame = pSet->frames[frameIdx];
  if (!pFrame)
  {
    const int srcX = framesAreHorizontal ? w * frameIdx / nFrames : 0;
    const int srcY = framesAreHorizontal ? 0 : h * frameIdx / nFrames;
    const int tw = static_cast<int>(std::ceil(fw * scale - 1e-3f)), th = static_cast<int>(std::ceil(fh * scale - 1e-3f));
    pFrame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, tw), std::max(1, th));
    // Only this frame's pixels, padded at the edges: no bleeding from its neighbours.
    cairo_surface_t* pSub = cairo_surface_create_for_rectangle(mSurface, srcX * mResolution, srcY * mResolution,
                                                               fw * mResolution, fh * mResolution);
    cairo_t* cr = cairo_create(pFrame);
    cairo_scale(cr, double(scale) / mResolution, double(scale) / mResolution);
    cairo_set_source_surface(cr, pSub, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pSub);
  }
  return cairo_surface_reference(pFrame);
}

IBitmap::IBitmap(std::shared_ptr<APIBitmap> pAPIBitmap, int nFrames, bool framesAreHorizontal, const std::string& name)
  : mAPIBitmap(std::move(pAPIBitmap)), mN(nFrames > 0 ? nFrames : 1), mFramesAreHorizontal(framesAreHorizontal),
    mResourceName(name)
{
}

namespace
{
struct MemoryReader
{
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadFromMemory(void* closure, unsigned char* out, unsigned int length)
{
  auto* pReader = static_cast<MemoryReader*>(closure);
  if (pReader->size - pReader->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, pReader->data + pReader->pos, length);
  pReader->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<APIBitmap> Adopt(cairo_surface_t* pSurface, int resolution)
{
  if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(pSurface) <= 0)
  {
    cairo_surface_destroy(pSurface);
    return nullptr;
  }
  return std::make_shared<APIBitmap>(pSurface, resolution);
}

// "Knob.png", 2 -> "Knob@2x.png"; scale 1 keeps the name.
std::string ScaledName(const std::string& name, int scale)
{
  if (scale == 1) return name;
  const size_t dot = name.rfind('.');
  const std::string suffix = "@" + std::to_string(scale) + "x";
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

std::shared_ptr<APIBitmap> LoadScale(const std::string& name, int scale)
{
  const IGraphicsResources::Location loc = IGraphicsResources::Find(ScaledName(name, scale));
  if (loc.data) return BitmapCache::DecodePNG(loc.data, loc.size, scale);
  if (!loc.path.empty()) return Adopt(cairo_image_surface_create_from_png(loc.path.c_str()), scale);
  return nullptr;
}

constexpr int kMaxResolution = 4;

std::mutex sCacheMutex;
std::map<std::pair<std::string, int>, std::shared_ptr<APIBitmap>> sCache;
} // namespace

namespace BitmapCache
{
std::shared_ptr<APIBitmap> DecodePNG(const void* pData, size_t size, int resolution)
{
  if (!pData || size == 0) return nullptr;
  MemoryReader reader{static_cast<const unsigned char*>(pData), size, 0};
  return Adopt(cairo_image_surface_create_from_png_stream(ReadFromMemory, &reader), resolution);
}

std::shared_ptr<APIBitmap> Load(const std::string& name, int targetScale)
{
  if (targetScale < 1) targetScale = 1;
  std::lock_guard<std::mutex> lock(sCacheMutex);
  auto key = std::make_pair(name, targetScale);
  auto it = sCache.find(key);
  if (it != sCache.end()) return it->second;

  std::shared_ptr<APIBitmap> pBitmap;
  // The wanted resolution or finer first (scaled down when drawn), then coarser.
  for (int s = targetScale; !pBitmap && s <= kMaxResolution; s++) pBitmap = LoadScale(name, s);
  for (int s = targetScale - 1; !pBitmap && s >= 1; s--) pBitmap = LoadScale(name, s);

  if (!pBitmap)
  {
    PlatformLog("image \"%s\" (or \"%s\") not found or not a readable PNG; drawing a placeholder",
                name.c_str(), ScaledName(name, 2).c_str());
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
} // namespace BitmapCache
