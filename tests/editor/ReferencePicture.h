#pragma once
// Pictures to compare the editor with: the background and one stand-in
// control that draws, over a rectangle, the expected frames and texts with
// the platform's own primitives. What the editor shows there must match it
// pixel for pixel (a frame or a text off by one does not).

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "IControl.h"
#include "IGraphics.h"

class DrawFn : public IControl
{
public:
  DrawFn(const IRECT& r, std::function<void(IGraphics&)> draw) : IControl(r), mDraw(std::move(draw)) {}
  void Draw(IGraphics& g) override { mDraw(g); }

private:
  std::function<void(IGraphics&)> mDraw;
};

// The background with the stand-in over r, drawn whole at draw scale 1.
inline std::unique_ptr<IGraphics> ReferencePicture(IGEditorDelegate& delegate, const IRECT& r,
                                                   std::function<void(IGraphics&)> draw)
{
  auto g = std::make_unique<IGraphics>(delegate, 700, 470);
  g->LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
  g->AttachBackground("Background.png");
  g->AttachControl(new DrawFn(r, std::move(draw)));
  IRECTList all;
  all.Add(g->GetBounds());
  g->Draw(all);
  return g;
}

// 0xRRGGBB of a surface's pixel (premultiplied: what an opaque window shows).
inline uint32_t SurfaceRGB(IGraphics& g, int x, int y)
{
  cairo_surface_t* s = g.GetBackingSurface();
  cairo_surface_flush(s);
  const unsigned char* row =
    cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
}

// Largest channel difference inside r between a picture (pixel(x, y) as
// 0xRRGGBB) and the reference.
inline int MaxDifference(const std::function<uint32_t(int, int)>& pixel, IGraphics& reference, const IRECT& r)
{
  int worst = 0;
  for (int y = int(r.T); y < int(r.B); ++y)
    for (int x = int(r.L); x < int(r.R); ++x)
    {
      const uint32_t a = pixel(x, y), b = SurfaceRGB(reference, x, y);
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    }
  return worst;
}
