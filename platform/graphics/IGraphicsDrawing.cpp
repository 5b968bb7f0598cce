// Redrawing of dirty regions and the Cairo drawing primitives of IGraphics.

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "ICornerResizerControl.h"
#include "IGraphicsFonts.h"
#include "IGraphicsTextEntry.h"

namespace
{
// Whole device pixels covering a logical rectangle; the epsilon keeps float
// noise (75.0000001) from adding a pixel.
struct DeviceRect
{
  // Edges in device pixels, with left and top rounded down and right and bottom rounded up, so the
  // result covers the whole logical rectangle. For L=10.5 and R=20.3 at scale 2,
  // l=floor(21.001)=21 and r=ceil(40.599)=41.
  int l, t, r, b;
  DeviceRect(const IRECT& rect, float scale)
      : l(static_cast<int>(std::floor(rect.L * scale + 1e-3f))),
        t(static_cast<int>(std::floor(rect.T * scale + 1e-3f))), r(static_cast<int>(std::ceil(rect.R * scale - 1e-3f))),
        b(static_cast<int>(std::ceil(rect.B * scale - 1e-3f)))
  {}
  // Overlap of two device rectangles. When they do not meet, r or b ends up at or before l or t,
  // which Empty then reports, so callers test Empty rather than the result's size.
  DeviceRect Intersect(const DeviceRect& o) const
  {
    DeviceRect d = *this;
    d.l = std::max(l, o.l);
    d.t = std::max(t, o.t);
    d.r = std::min(r, o.r);
    d.b = std::min(b, o.b);
    return d;
  }
  bool Empty() const { return r <= l || b <= t; }
  // Back to logical units. Because the edges are whole pixels, scaling the result again lands on
  // those same pixels, and the epsilon absorbs float rounding.
  IRECT ToLogical(float scale) const { return IRECT(l / scale, t / scale, r / scale, b / scale); }
};

// Clips to a device rectangle whatever the current transform is.
void ClipDevice(cairo_t* cr, const DeviceRect& d)
{
  // The rectangle is built in device space under the identity matrix and the saved matrix is then
  // put back. Once set, the clip stays in device space, so later transforms do not move it.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, d.l, d.t, d.r - d.l, d.b - d.t);
  cairo_clip(cr);
  cairo_set_matrix(cr, &m);
}

// Maps the blend method to a Cairo operator. No blend, or any method not listed, draws over what
// is already there.
cairo_operator_t BlendOperator(const IBlend* pBlend)
{
  if (!pBlend) return CAIRO_OPERATOR_OVER;
  switch (pBlend->mMethod)
  {
    case EBlend::Clobber: return CAIRO_OPERATOR_SOURCE;
    case EBlend::SourceIn: return CAIRO_OPERATOR_IN;
    case EBlend::SourceOut: return CAIRO_OPERATOR_OUT;
    case EBlend::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case EBlend::DestOver: return CAIRO_OPERATOR_DEST_OVER;
    case EBlend::DestIn: return CAIRO_OPERATOR_DEST_IN;
    case EBlend::DestOut: return CAIRO_OPERATOR_DEST_OUT;
    case EBlend::DestAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case EBlend::Add: return CAIRO_OPERATOR_ADD;
    case EBlend::XOR: return CAIRO_OPERATOR_XOR;
    default: return CAIRO_OPERATOR_OVER;
  }
}

// The weight becomes an alpha factor clamped to 0..1; no blend means full strength.
double BlendWeight(const IBlend* pBlend) { return pBlend ? std::clamp(double(pBlend->mWeight), 0.0, 1.0) : 1.0; }

void SetColor(cairo_t* cr, const IColor& c, const IBlend* pBlend)
{
  // IColor channels are 0..255 and Cairo's are 0..1. The blend weight scales only the alpha.
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0 * BlendWeight(pBlend));
  cairo_set_operator(cr, BlendOperator(pBlend));
}

// Paints a surface of `pixelsPerPoint` pixels per logical point into the
// w x h rectangle at (x, y), padded at its edges so the filter never samples
// past it.
void PaintSurface(cairo_t* cr, cairo_surface_t* pSurface, double x, double y, double w, double h, double pixelsPerPoint,
                  const IBlend* pBlend)
{
  cairo_save(cr);
  // The rectangle path is added before the transform, so it stays in the caller's logical
  // coordinates. Only the source pattern is moved to (x, y) and shrunk, so a surface with 2 pixels
  // per point puts 100 pixels across 50 points.
  cairo_rectangle(cr, x, y, w, h);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1.0 / pixelsPerPoint, 1.0 / pixelsPerPoint);
  cairo_set_source_surface(cr, pSurface, 0, 0);
  // Whole-pixel positions copy; half-pixel ones (169 x 1.5) interpolate.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Past the surface's edge the filter sees the edge pixels repeated rather than transparency, so
  // the outer row is not faded.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, BlendOperator(pBlend));
  const double weight = BlendWeight(pBlend);
  // cairo_fill takes no alpha. A partial weight therefore clips to the rectangle and paints the
  // whole clip with that alpha instead.
  if (weight < 1.0)
  {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, weight);
  }
  else
    cairo_fill(cr);
  // Restore drops the clip, operator and transform set here.
  cairo_restore(cr);
}
} // namespace

// Draws the dirty rectangles onto mSurface and writes the cleaned-up list back into rects, so the
// caller sees exactly the regions that were repainted.
void IGraphics::Draw(IRECTList& rects)
{
  // With nothing dirty, the surface is not touched and rects stays empty.
  if (!rects.Size()) return;
  EnsureSurface();
  const float scale = GetBackingPixelScale();
  const DeviceRect surfaceRect(GetBounds(), scale);

  // Regions become whole device pixels inside the surface.
  IRECTList regions;
  for (const IRECT& r : rects)
  {
    // Parts outside the surface are dropped, and a rectangle wholly outside it contributes
    // nothing.
    const DeviceRect d = DeviceRect(r, scale).Intersect(surfaceRect);
    if (!d.Empty()) regions.Add(d.ToLogical(scale));
  }
  regions.Optimize();
  rects = regions;

  // Cleaned first: a control that dirties itself while drawing is drawn again next frame.
  SetAllControlsClean();
  mTextEntry->mDirty = false;

  // mContext exists only for the length of this frame. Drawing calls made outside it find nullptr
  // and return early.
  mContext = cairo_create(mSurface);
  // Controls draw in logical points. This single scale is the plain transform that DrawScaledFrame
  // looks for.
  cairo_scale(mContext, scale, scale);
  for (const IRECT& region : regions)
  {
    cairo_save(mContext);
    ClipDevice(mContext, DeviceRect(region, scale));
    // Each region is cleared to transparent first; controls draw with OVER and would otherwise
    // blend onto the previous frame.
    cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mContext);
    cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
    // Controls draw in list order, so later ones land on top, and GetMouseControl searches in
    // reverse to match. The corner resizer and then an open text entry come last, above every
    // control.
    for (auto& pControl : mControls) DrawControl(pControl.get(), region);
    DrawControl(mCornerResizer.get(), region);
    if (mTextEntry->mOpen && mTextEntry->mRECT.Intersects(region)) DrawTextEntry(region);
    cairo_restore(mContext);
  }
  cairo_destroy(mContext);
  mContext = nullptr;
  // Flushing makes sure Cairo's pending drawing is in the surface before anything reads it.
  cairo_surface_flush(mSurface);
}

void IGraphics::DrawControl(IControl* pControl, const IRECT& region)
{
  // Hidden controls are skipped, except the background, which is drawn even when hidden.
  if (!pControl || (pControl->IsHidden() && pControl != mBackground)) return;
  const float scale = GetBackingPixelScale();
  // Controls may draw up to 0.75 outside their rectangle (antialiased edges).
  const DeviceRect clip = DeviceRect(pControl->GetRECT().GetPadded(0.75f), scale).Intersect(DeviceRect(region, scale));
  // A control whose padded rectangle misses the region is skipped without touching the context.
  if (clip.Empty()) return;
  cairo_save(mContext);
  ClipDevice(mContext, clip);
  // The control draws through this object's primitives, which all use mContext under the clip just
  // set.
  pControl->Draw(*this);
  cairo_restore(mContext);
}

void IGraphics::DrawTextEntry(const IRECT& region)
{
  // Draws an open text entry: the background, then either nothing more when a native field shows
  // the text, or the text with a selection fill or a caret.
  const TextEntry& te = *mTextEntry;
  cairo_save(mContext);
  ClipDevice(mContext, DeviceRect(region, GetBackingPixelScale()));
  FillRect(te.mText.mTextEntryBGColor, te.mRECT);
  if (te.mPlatform)
  {
    // The window's own field shows the text.
    cairo_restore(mContext);
    return;
  }
  IText text = te.mText;
  text.mFGColor = te.mText.mTextEntryFGColor;
  IRECT textBox = te.mRECT;
  // MeasureText replaces textBox with the aligned box that the whole string occupies; the
  // selection highlight and the caret are placed from it.
  MeasureText(text, te.mStr.c_str(), textBox);
  // A fully selected, non-empty string gets a highlight behind it, and no caret is drawn then.
  if (te.mAllSelected && !te.mStr.empty()) FillRect(IColor(255, 180, 205, 245), textBox);
  DrawText(text, te.mStr.c_str(), te.mRECT);
  if (!te.mAllSelected)
  {
    IRECT prefixBox = te.mRECT;
    // The caret sits after the first mCursor bytes of the string. With the box starting at L=10
    // and that prefix 23 wide, the caret line is at x=33. Only the prefix width is used; prefixBox
    // is discarded.
    const float prefixW = MeasureText(text, te.mStr.substr(0, te.mCursor).c_str(), prefixBox);
    const float x = textBox.L + prefixW;
    DrawLine(text.mFGColor, x, textBox.T, x, textBox.B);
  }
  cairo_restore(mContext);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* pBlend)
{
  int srcX = 0, srcY = 0;
  // Frames are numbered from 1. Out-of-range numbers clamp into 1..N, and a bitmap reporting N of
  // 0 or less is treated as having one frame.
  frame = std::clamp(frame, 1, std::max(1, bitmap.N()));
  // The prescaled frame is tried first, with the 0-based index.
  if (DrawScaledFrame(bitmap, bounds, frame - 1, pBlend)) return;
  // The frame's offset within the strip uses integer division. In a 300-wide strip of 3 horizontal
  // frames, frame 3 starts at srcX = 300*2/3 = 200.
  if (bitmap.N() > 1 && frame > 1)
  {
    if (bitmap.GetFramesAreHorizontal())
      srcX = bitmap.W() * (frame - 1) / bitmap.N();
    else
      srcY = bitmap.H() * (frame - 1) / bitmap.N();
  }
  DrawBitmapDirect(bitmap, bounds, srcX, srcY, pBlend);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend)
{
  // Only a single-frame bitmap drawn from its origin can use the prescaled frame; any other offset
  // does not match a whole frame.
  if (bitmap.N() == 1 && srcX == 0 && srcY == 0 && DrawScaledFrame(bitmap, bounds, 0, pBlend)) return;
  DrawBitmapDirect(bitmap, bounds, srcX, srcY, pBlend);
}

bool IGraphics::DrawScaledFrame(const IBitmap& bitmap, const IRECT& bounds, int frameIdx, const IBlend* pBlend)
{
  // Returns true when it took over the drawing, even if the size left nothing to paint, so callers
  // do not also draw the source pixels. False sends them on to DrawBitmapDirect.
  cairo_t* cr = mContext;
  if (!cr || !bitmap.IsValid()) return false;
  // Only under the plain frame transform: a control's own rotation or offset
  // needs the source pixels.
  const double scale = GetBackingPixelScale();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The comparison is exact, so it passes only when the matrix holds precisely the scale Draw
  // applied, with no skew or translation.
  if (m.xx != scale || m.yy != scale || m.xy != 0.0 || m.yx != 0.0 || m.x0 != 0.0 || m.y0 != 0.0) return false;
  cairo_surface_t* pFrame =
    bitmap.GetAPIBitmap()->GetScaledFrame(bitmap.N(), bitmap.GetFramesAreHorizontal(), frameIdx, float(scale));
  if (!pFrame) return false;

  // The painted size is the smaller of bounds and one frame, so a larger rectangle does not
  // stretch the frame. The frame surface has scale pixels per point.
  const float w = std::min(bounds.W(), float(bitmap.FW())), h = std::min(bounds.H(), float(bitmap.FH()));
  if (w > 0.f && h > 0.f) PaintSurface(cr, pFrame, bounds.L, bounds.T, w, h, scale, pBlend);
  // This function releases the frame surface on every path after a non-null return.
  cairo_surface_destroy(pFrame);
  return true;
}

void IGraphics::DrawBitmapDirect(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend)
{
  cairo_t* cr = mContext;
  if (!cr) return;
  if (!bitmap.IsValid())
  {
    // Placeholder for an image that could not be loaded.
    FillRect(IColor(255, 128, 128, 128), bounds);
    DrawLine(COLOR_DARK_GRAY, bounds.L, bounds.T, bounds.R, bounds.B);
    DrawLine(COLOR_DARK_GRAY, bounds.L, bounds.B, bounds.R, bounds.T);
    return;
  }
  // The drawn size is bounds cut to what remains of the bitmap from the source offset. An offset
  // at or past the edge leaves nothing, and the function returns.
  const float w = std::min(bounds.W(), float(bitmap.W() - srcX));
  const float h = std::min(bounds.H(), float(bitmap.H() - srcY));
  if (w <= 0.f || h <= 0.f) return;
  // res is the bitmap's pixels per logical point, and the sub-surface is cut in pixels. srcX 50
  // with w 25 at res 2 selects pixels 100 to 150.
  const double res = bitmap.GetResolution();

  // A sub-surface of just this part, padded at its edges, so the filter never
  // samples the neighbouring frame of a strip.
  cairo_surface_t* pSub =
    cairo_surface_create_for_rectangle(bitmap.GetAPIBitmap()->GetSurface(), srcX * res, srcY * res, w * res, h * res);
  // PaintSurface shrinks the sub-surface by res so its pixels fill w x h points.
  PaintSurface(cr, pSub, bounds.L, bounds.T, w, h, res, pBlend);
  cairo_surface_destroy(pSub);
}

namespace
{
// Font, size and extents of a text style on a context; returns the advance.
double PrepareText(cairo_t* cr, const IText& text, const char* str, cairo_font_extents_t& fe)
{
  // An unregistered font falls back to the first registered face, or to Cairo's default when none
  // is registered.
  cairo_font_face_t* pFace = IGraphicsFonts::GetFace(text.mFont);
  cairo_set_font_face(cr, pFace ? pFace : IGraphicsFonts::GetFallbackFace());
  cairo_set_font_size(cr, text.mSize);
  cairo_font_options_t* pOptions = cairo_font_options_create();
  // Unhinted metrics keep the layout the same at every draw scale.
  cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, pOptions);
  // The context keeps its own copy of the options, so the temporary is destroyed at once.
  cairo_font_options_destroy(pOptions);
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr, str, &te);
  // The advance is returned rather than the ink extents, so trailing spaces count toward the width
  // and the alignment.
  return te.x_advance;
}

// Near alignment keeps the left and top edges. The box height is ascent plus descent, so for
// bounds 0..40 tall with ascent 12 and descent 4, Middle puts the top at 20 - 8 = 12.
IRECT AlignText(const IText& text, const IRECT& bounds, double width, const cairo_font_extents_t& fe)
{
  float x = bounds.L;
  if (text.mAlign == EAlign::Center) x = bounds.MW() - float(width) / 2.f;
  if (text.mAlign == EAlign::Far) x = bounds.R - float(width);
  float top = bounds.T;
  const float height = float(fe.ascent + fe.descent);
  if (text.mVAlign == EVAlign::Middle) top = bounds.MH() - height / 2.f;
  if (text.mVAlign == EVAlign::Bottom) top = bounds.B - height;
  return IRECT(x, top, x + float(width), top + height);
}
} // namespace

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  cairo_t* cr = mContext;
  // A null or empty string draws nothing.
  if (!cr || !str || !*str) return;
  cairo_save(cr);
  cairo_font_extents_t fe;
  const double width = PrepareText(cr, text, str, fe);
  // Alignment is worked out before any rotation, so rotated text turns about the centre of bounds,
  // keeping its unrotated layout.
  const IRECT box = AlignText(text, bounds, width, fe);
  if (text.mAngle != 0.f)
  {
    cairo_translate(cr, bounds.MW(), bounds.MH());
    constexpr double kPi = 3.14159265358979323846; // M_PI is not standard C++
    cairo_rotate(cr, text.mAngle * kPi / 180.0);
    cairo_translate(cr, -bounds.MW(), -bounds.MH());
  }
  SetColor(cr, text.mFGColor, pBlend);
  // Cairo places text by its baseline, so the pen goes to the top of the box plus the ascent.
  cairo_move_to(cr, box.L, box.T + fe.ascent);
  cairo_show_text(cr, str);
  cairo_restore(cr);
}

// Returns the string's advance width and replaces bounds with the box the aligned text would fill.
// A null string measures as empty.
float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds)
{
  // Measuring works outside a frame too, on a scratch context.
  cairo_t* cr = mContext ? mContext : cairo_create(mSurface);
  // Save and restore keep the font settings from leaking into an in-frame mContext.
  cairo_save(cr);
  cairo_font_extents_t fe;
  const double width = PrepareText(cr, text, str ? str : "", fe);
  bounds = AlignText(text, bounds, width, fe);
  cairo_restore(cr);
  // Only the scratch context is destroyed; mContext still belongs to Draw.
  if (cr != mContext) cairo_destroy(cr);
  return float(width);
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  // Outside a frame there is no context, and nothing is drawn.
  if (!mContext) return;
  // Save and restore undo the colour and operator that SetColor sets, so one call's blend never
  // carries into the next.
  cairo_save(mContext);
  SetColor(mContext, color, pBlend);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_fill(mContext);
  cairo_restore(mContext);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness)
{
  if (!mContext) return;
  cairo_save(mContext);
  SetColor(mContext, color, pBlend);
  // The stroke is centred on the rectangle's edges, so half the thickness falls inside it.
  cairo_set_line_width(mContext, thickness);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_stroke(mContext);
  cairo_restore(mContext);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend,
                         float thickness)
{
  if (!mContext) return;
  cairo_save(mContext);
  SetColor(mContext, color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_stroke(mContext);
  cairo_restore(mContext);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlend* pBlend)
{
  if (!mContext) return;
  cairo_save(mContext);
  SetColor(mContext, color, pBlend);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  // Closing the path joins the third point back to the first before filling.
  cairo_close_path(mContext);
  cairo_fill(mContext);
  cairo_restore(mContext);
}
