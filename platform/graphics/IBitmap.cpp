#include "IBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <mutex>
#include <utility>

#include <cairo.h>

#include "IGraphicsResources.h"
#include "PNGDecode.h"

APIBitmap::APIBitmap(cairo_surface_t* pSurface, int resolution)
  : mWidth(cairo_image_surface_get_width(pSurface)), mHeight(cairo_image_surface_get_height(pSurface)),
    mResolution(resolution > 0 ? resolution : 1)
{
  std::promise<Decoded> ready;
  ready.set_value(Decode([pSurface] { return pSurface; }, mWidth, mHeight, mResolution));
  mPending = ready.get_future();
}

APIBitmap::APIBitmap(int width, int height, int resolution, std::function<cairo_surface_t*()> decode)
  : mWidth(width), mHeight(height), mResolution(resolution > 0 ? resolution : 1)
{
  const int res = mResolution;
  try
  {
    mPending = std::async(std::launch::async, [decode = std::move(decode), width, height, res] {
      return Decode(decode, width, height, res);
    });
  }
  catch (const std::system_error&)
  {
    // No thread to be had: decode here and now.
    std::promise<Decoded> ready;
    ready.set_value(Decode(decode, width, height, res));
    mPending = ready.get_future();
  }
}

APIBitmap::~APIBitmap()
{
  Ready();
  for (ScaledFrames& set : mScaled)
    for (cairo_surface_t* pFrame : set.frames)
      if (pFrame) cairo_surface_destroy(pFrame);
  if (mHalf) cairo_surface_destroy(mHalf);
  cairo_surface_destroy(mSurface);
}

APIBitmap::Decoded APIBitmap::Decode(const std::function<cairo_surface_t*()>& decode, int width, int height,
                                     int resolution)
{
  Decoded d;
  d.surface = decode();
  if (d.surface && (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS ||
                    cairo_image_surface_get_width(d.surface) != width ||
                    cairo_image_surface_get_height(d.surface) != height))
  {
    cairo_surface_destroy(d.surface);
    d.surface = nullptr;
  }
  if (!d.surface) d.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
  if (resolution == 2)
  {
    // Halving with a bilinear filter samples each output pixel at the corner
    // of its 2 x 2 source pixels: their exact average.
    const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
    d.half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, hw, hh);
    cairo_t* cr = cairo_create(d.half);
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, d.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(d.half);
  }
  return d;
}

void APIBitmap::Ready()
{
  std::call_once(mReadyOnce, [this] {
    const Decoded d = mPending.get();
    mSurface = d.surface;
    mHalf = d.half;
  });
}

cairo_surface_t* APIBitmap::GetSurface()
{
  Ready();
  return mSurface;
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

size_t APIBitmap::MemoryBytes()
{
  auto bytes = [](cairo_surface_t* pSurface) {
    return pSurface ? static_cast<size_t>(cairo_image_surface_get_stride(pSurface)) *
                        static_cast<size_t>(cairo_image_surface_get_height(pSurface))
                    : size_t(0);
  };
  Ready();
  size_t total = bytes(mSurface) + bytes(mHalf);
  std::lock_guard<std::mutex> lock(mScaledMutex);
  for (const ScaledFrames& set : mScaled)
    for (cairo_surface_t* pFrame : set.frames) total += bytes(pFrame);
  return total;
}

IBitmap::IBitmap(std::shared_ptr<APIBitmap> pAPIBitmap, int nFrames, bool framesAreHorizontal, const std::string& name)
  : mAPIBitmap(std::move(pAPIBitmap)), mN(nFrames > 0 ? nFrames : 1), mFramesAreHorizontal(framesAreHorizontal),
    mResourceName(name)
{
}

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

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// The worker decodes its own copy of the bytes, whether embedded or read from
// a file: it may run on after whoever registered them has let them go.
std::shared_ptr<APIBitmap> DecodeLater(std::vector<uint8_t> bytes, int resolution, const std::string& name)
{
  int width = 0, height = 0;
  if (!PNGDecode::ReadSize(bytes.data(), bytes.size(), width, height)) return nullptr;
  auto pBytes = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  return std::make_shared<APIBitmap>(width, height, resolution, [pBytes, name] {
    cairo_surface_t* pSurface = PNGDecode::Decode(pBytes->data(), pBytes->size());
    if (!pSurface)
      std::fprintf(stderr, "Halvorine: image \"%s\" is not a readable PNG; it stays transparent\n", name.c_str());
    return pSurface;
  });
}

std::shared_ptr<APIBitmap> LoadScale(const std::string& name, int scale, const IGraphicsResources::Scope& scope)
{
  const std::string fileName = ScaledName(name, scale);
  const IGraphicsResources::Location loc = IGraphicsResources::Find(fileName, scope);
  if (loc.data) return DecodeLater(std::vector<uint8_t>(loc.data, loc.data + loc.size), scale, fileName);
  std::vector<uint8_t> bytes;
  if (!loc.path.empty() && ReadFile(loc.path, bytes)) return DecodeLater(std::move(bytes), scale, loc.path);
  return nullptr;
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
    std::fprintf(stderr, "Halvorine: image \"%s\" (or \"%s\") not found or not a readable PNG; drawing a placeholder\n",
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

size_t MemoryBytes()
{
  std::lock_guard<std::mutex> lock(sCacheMutex);
  size_t total = 0;
  for (auto& entry : sCache) total += entry.second->MemoryBytes();
  return total;
}
} // namespace BitmapCache
