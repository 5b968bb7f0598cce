/*
 * Implements the surface: size and scale bookkeeping with a clamped Resize, and a Cairo image
 * sized to the backing pixels. It owns the control list plus a separately held corner resizer,
 * fans parameter values out to bound controls, loads bitmaps and fonts through a resource scope,
 * and runs the redraw cycle. Each OnFrame runs animations, collects padded dirty rectangles, then
 * draws them. Resize and SetScreenScale recreate the image, notify the controls and mark
 * everything dirty.
 */
#include "IGraphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <cairo.h>

#include "IGEditorDelegate.h"
#include "ICornerResizerControl.h"
#include "IControls.h"
#include "IGraphicsFonts.h"
#include "IGraphicsTextEntry.h"
#include "PixelMemory.h"

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : mDelegate(dlg), mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale), mMinScale(scale / 2.f),
      mMaxScale(scale * 2.f), mMinWidth(w / 2), mMaxWidth(w * 2), mMinHeight(h / 2), mMaxHeight(h * 2),
      mTextEntry(std::make_unique<TextEntry>())
{
  EnsureSurface();
}

IGraphics::~IGraphics()
{
  // Controls first: their destructors may still look at the surface.
  mCapturedControl = nullptr;
  mMouseOver = nullptr;
  mCornerResizer.reset();
  mControls.clear();
  if (mContext) cairo_destroy(mContext);
  if (mSurface) cairo_surface_destroy(mSurface);
}

// --- Size and scale ---------------------------------------------------------

int IGraphics::WindowWidth() const { return static_cast<int>(std::lround(mWidth * mDrawScale)); }
int IGraphics::WindowHeight() const { return static_cast<int>(std::lround(mHeight * mDrawScale)); }
// The 1e-3 margin absorbs float error, so an exact product such as 100 x 1.5 = 150 is not pushed
// up to 151, while 333 x 1.5 = 499.5 still rounds up to 500.
int IGraphics::BackingWidth() const { return static_cast<int>(std::ceil(mWidth * GetBackingPixelScale() - 1e-3f)); }
int IGraphics::BackingHeight() const { return static_cast<int>(std::ceil(mHeight * GetBackingPixelScale() - 1e-3f)); }

void IGraphics::SetSizeConstraints(int minW, int maxW, int minH, int maxH)
{
  // Swapped bounds are accepted: (800, 400) gives min 400 and max 800.
  mMinWidth = std::min(minW, maxW);
  mMaxWidth = std::max(minW, maxW);
  mMinHeight = std::min(minH, maxH);
  mMaxHeight = std::max(minH, maxH);
}

void IGraphics::SetScaleConstraints(float lo, float hi)
{
  mMinScale = std::min(lo, hi);
  mMaxScale = std::max(lo, hi);
}

void IGraphics::Resize(int w, int h, float scale)
{
  // Size is clamped before the scale check, so a non-finite scale discards the size request too.
  w = std::clamp(w, mMinWidth, mMaxWidth);
  h = std::clamp(h, mMinHeight, mMaxHeight);
  if (!std::isfinite(scale)) return;
  scale = std::clamp(scale, mMinScale, mMaxScale);
  // Clamping can turn a request into a no-op: asking for 1000 wide with max 800, while already 800
  // at the same height and scale, changes nothing.
  if (w == mWidth && h == mHeight && scale == mDrawScale) return;

  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  // At any backing scale but 1, drawing uses the whole images, so they are decoded urgently here.
  if (GetBackingPixelScale() != 1.f) BitmapCache::PrefetchWhole(EDecodePriority::Urgent);
  EnsureSurface();
  // The resizer is not in mControls, so it is rescaled separately.
  if (mCornerResizer) mCornerResizer->OnRescale();
  // The host is given the point size (logical size x draw scale), not the backing pixel size.
  mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight());
  PlatformResize();
  for (auto& pControl : mControls) pControl->OnResize();
  SetAllControlsDirty();
  // Layout runs last, after every control has seen OnResize and been marked dirty.
  if (mLayoutOnResize) mDelegate.LayoutUI(this);
}

void IGraphics::SetScreenScale(float scale)
{
  // Rejects zero, negative, NaN and infinite scales; NaN already fails the first test because
  // comparisons with it are false.
  if (!(scale > 0.f) || !std::isfinite(scale) || scale == mScreenScale) return;
  mScreenScale = scale;
  if (GetBackingPixelScale() != 1.f) BitmapCache::PrefetchWhole(EDecodePriority::Urgent);
  EnsureSurface();
  // Bitmap controls take the images for the new screen scale in OnRescale.
  ForAllControls([](IControl* pControl) { pControl->OnRescale(); });
  PlatformResize();
  SetAllControlsDirty();
}

void IGraphics::EnsureSurface()
{
  // The size is at least 1 x 1; an unchanged size keeps the existing surface and context.
  const int w = std::max(1, BackingWidth()), h = std::max(1, BackingHeight());
  if (mSurface && cairo_image_surface_get_width(mSurface) == w && cairo_image_surface_get_height(mSurface) == h) return;
  if (mContext) cairo_destroy(mContext);
  if (mSurface) cairo_surface_destroy(mSurface);
  // Nulling the context keeps it from naming the destroyed surface.
  mContext = nullptr;
  mSurface = PixelMemory::CreateSurface(w, h);
}

// --- Controls ---------------------------------------------------------------

IControl* IGraphics::AttachBackground(const char* fileName)
{
  IBitmap bitmap = LoadBitmap(fileName, 1, false);
  // A loaded image gives a control of its own size at the origin; a missing one gives a control
  // covering the whole surface.
  IControl* pBG = bitmap.IsValid() ? static_cast<IControl*>(new IBitmapControl(0.f, 0.f, bitmap))
                                   : new IBitmapControl(GetBounds(), bitmap);
  pBG->SetGraphics(this);
  // Placed first in the list, so the backward mouse search reaches it last.
  mControls.insert(mControls.begin(), std::unique_ptr<IControl>(pBG));
  mBackground = pBG;
  pBG->OnInit();
  pBG->OnResize();
  pBG->OnRescale();
  pBG->OnAttached();
  return pBG;
}

IControl* IGraphics::AttachControl(IControl* pControl, int ctrlTag, const char* group)
{
  if (!pControl) return nullptr;
  pControl->SetGraphics(this);
  pControl->SetTagAndGroup(ctrlTag, group);
  mControls.emplace_back(pControl);
  // A repeated tag replaces the earlier map entry; both controls stay attached.
  if (ctrlTag > -1) mTagMap[ctrlTag] = pControl;
  pControl->OnInit();
  pControl->OnResize();
  pControl->OnRescale();
  pControl->OnAttached();
  return pControl;
}

void IGraphics::AttachCornerResizer(EUIResizerMode sizeMode, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  AttachCornerResizer(new ICornerResizerControl(GetBounds(), size, color, mouseOverColor, dragColor), sizeMode,
                      layoutOnResize);
}

void IGraphics::AttachCornerResizer(ICornerResizerControl* pControl, EUIResizerMode sizeMode, bool layoutOnResize)
{
  // Capture and hover pointers to the old resizer are dropped before reset destroys it.
  if (mCapturedControl == mCornerResizer.get()) mCapturedControl = nullptr;
  if (mMouseOver == mCornerResizer.get()) mMouseOver = nullptr;
  mCornerResizer.reset(pControl);
  mResizerMode = sizeMode;
  mLayoutOnResize = layoutOnResize;
  // Null removes the resizer but still stores the mode and the layout flag.
  if (!pControl) return;
  pControl->SetGraphics(this);
  pControl->OnInit();
  pControl->OnResize();
  pControl->OnRescale();
  pControl->OnAttached();
}

int IGraphics::GetControlIdx(const IControl* pControl) const
{
  for (int i = 0; i < NControls(); i++)
    if (mControls[i].get() == pControl) return i;
  return -1;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const
{
  auto it = mTagMap.find(ctrlTag);
  return it == mTagMap.end() ? nullptr : it->second;
}

void IGraphics::RemoveAllControls()
{
  CancelTextEntry();
  mCapturedControl = nullptr;
  mMouseOver = nullptr;
  mBackground = nullptr;
  mTagMap.clear();
  mControls.clear();
  mCornerResizer.reset();
}

void IGraphics::ForAllControls(const std::function<void(IControl*)>& func)
{
  for (auto& pControl : mControls) func(pControl.get());
  if (mCornerResizer) func(mCornerResizer.get());
}

void IGraphics::ForControlsWithParam(int paramIdx, const std::function<void(IControl*, int)>& func)
{
  // A negative index means unbound, so it matches nothing.
  if (paramIdx < 0) return;
  for (auto& pControl : mControls)
    for (int v = 0; v < pControl->NVals(); v++)
      if (pControl->GetParamIdx(v) == paramIdx) func(pControl.get(), v);
}

void IGraphics::UpdatePeers(IControl* pCaller, int callerValIdx)
{
  const double value = pCaller->GetValue(callerValIdx);
  ForControlsWithParam(pCaller->GetParamIdx(callerValIdx), [&](IControl* pControl, int v) {
    // The caller already holds and shows the new value.
    if (pControl == pCaller) return;
    pControl->SetValue(value, v);
    pControl->SetDirty(false, v);
  });
}

// --- Resources --------------------------------------------------------------

IBitmap IGraphics::LoadBitmap(const char* fileName, int nStates, bool framesAreHorizontal, int targetScale)
{
  const std::string name = fileName ? fileName : "";
  // The screen scale is rounded to an integer of at least 1: 1.5 gives 2, and 0.4 gives 1.
  if (targetScale <= 0) targetScale = std::max(1, static_cast<int>(std::lround(mScreenScale)));
  // A frame count below 1 is treated as 1.
  return IBitmap(BitmapCache::Load(name, targetScale, mResourceScope), std::max(1, nStates), framesAreHorizontal, name);
}

IBitmap IGraphics::GetScaledBitmap(const IBitmap& src)
{
  // Bitmaps without a resource name, or invalid ones, cannot be reloaded and are returned
  // unchanged.
  if (src.GetResourceName().empty() || !src.IsValid()) return src;
  // Target scale 0 reloads the image for the current screen scale with the same frame layout.
  return LoadBitmap(src.GetResourceName().c_str(), src.N(), src.GetFramesAreHorizontal(), 0);
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName)
{
  return IGraphicsFonts::LoadFont(fontID, fileName, mResourceScope);
}

bool IGraphics::LoadFont(const char* fontID, const void* pData, size_t size)
{
  return IGraphicsFonts::LoadFont(fontID, pData, size);
}

// --- Redraw -----------------------------------------------------------------

bool IGraphics::IsDirty(IRECTList& rects)
{
  // Animations run first, so a control they change in this frame is counted as dirty below.
  ForAllControls([](IControl* pControl) { pControl->Animate(); });
  bool dirty = false;
  ForAllControls([&](IControl* pControl) {
    if (pControl->IsDirty())
    {
      // The whole area the control may paint, antialiased edges included.
      rects.Add(pControl->GetRECT().GetPadded(0.75f));
      dirty = true;
    }
  });
  // The typed entry tracks its own dirty area, apart from the controls.
  if (mTextEntry->mDirty)
  {
    rects.Add(mTextEntry->mDirtyRECT);
    dirty = true;
  }
  return dirty;
}

bool IGraphics::OnFrame(IRECTList& drawn)
{
  drawn.Clear();
  // The background prefetch is requested once, on the first call after something has been drawn.
  if (mDrawnOnce && !mWholeImagesRequested)
  {
    // Every scale but 1 draws from the whole images: decode them while the
    // user looks at the first picture, so the first resize finds them ready.
    mWholeImagesRequested = true;
    BitmapCache::PrefetchWhole(EDecodePriority::Background);
  }
  // When nothing is dirty, nothing is drawn and drawn stays empty.
  if (!IsDirty(drawn)) return false;
  Draw(drawn);
  mDrawnOnce = true;
  return true;
}

bool IGraphics::OnFrame()
{
  IRECTList rects;
  return OnFrame(rects);
}

void IGraphics::SetAllControlsDirty()
{
  ForAllControls([](IControl* pControl) { pControl->SetDirty(false); });
}

void IGraphics::SetAllControlsClean()
{
  ForAllControls([](IControl* pControl) { pControl->SetClean(); });
}

bool IGraphics::DrawToPNG(const char* path)
{
  IRECTList rects;
  rects.Add(GetBounds());
  Draw(rects);
  // False when there is no surface or Cairo fails to write the file.
  return mSurface && cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

// --- Clock ------------------------------------------------------------------

void IGraphics::SetClock(ClockFunc clock) { mClock = std::move(clock); }

double IGraphics::GetCurrentTimeMs() const
{
  // An installed clock replaces the steady clock as the time source for animations.
  if (mClock) return mClock();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// --- Factory ----------------------------------------------------------------

namespace
{
GraphicsPlatformFactory sPlatformFactory = nullptr;
}

void SetGraphicsPlatformFactory(GraphicsPlatformFactory factory) { sPlatformFactory = factory; }

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
{
  // An installed factory replaces the headless IGraphics for every later surface.
  if (sPlatformFactory) return sPlatformFactory(dlg, w, h, fps, scale);
  return new IGraphics(dlg, w, h, fps, scale);
}
