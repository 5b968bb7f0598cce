#pragma once
// The drawing surface of an editor: owns its controls, routes mouse and key
// events to them, tracks what needs redrawing and draws it with Cairo into an
// off-screen image of (logical size x draw scale x screen scale) pixels.
//
// Headless by itself (tests render it to PNG). A window implementation
// derives from it, overrides the platform hooks at the end of this class,
// and drives it from the main thread:
//  - converts pointer positions to logical pixels (divide device pixels by
//    GetBackingPixelScale()) and calls the OnMouse*/OnKey* entry points: a
//    second press within the double-click time goes to OnMouseDblClick
//    instead of OnMouseDown; motion with a button held to OnMouseDrag, without
//    one to OnMouseOver;
//  - on its redraw timer (FPS() per second) calls OnFrame(), then copies the
//    returned regions of GetBackingSurface() to the screen; on an expose it
//    copies the whole surface (it always holds a complete picture);
//  - after PlatformResize() resizes itself to BackingWidth() x BackingHeight().

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "IBitmap.h"
#include "IControl.h"
#include "IGraphicsResources.h"
#include "IGraphicsStructs.h"

class IGEditorDelegate;
class ICornerResizerControl;
typedef struct _cairo cairo_t;

class IGraphics
{
public:
  using ClockFunc = std::function<double()>; // monotonic milliseconds

  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate* GetDelegate() { return &mDelegate; }

  // --- Size and scale ---------------------------------------------------
  int Width() const { return mWidth; }   // logical
  int Height() const { return mHeight; } // logical
  int FPS() const { return mFPS; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, float(mWidth), float(mHeight)); }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetBackingPixelScale() const { return mDrawScale * mScreenScale; }
  // Window size in points (logical size x draw scale): what the host is asked for.
  int WindowWidth() const;
  int WindowHeight() const;
  // Off-screen image size in device pixels.
  int BackingWidth() const;
  int BackingHeight() const;
  // Clamps size and draw scale to the constraints; when anything changed,
  // rescales, asks the host for WindowWidth() x WindowHeight() through the
  // delegate's EditorResizeFromUI, calls PlatformResize and redraws all.
  void Resize(int w, int h, float scale);
  void SetScreenScale(float scale);
  void SetSizeConstraints(int minW, int maxW, int minH, int maxH);
  // Initial limits are half and double the initial draw scale.
  void SetScaleConstraints(float lo, float hi);
  void SetDrawScaleLimits(float lo, float hi) { SetScaleConstraints(lo, hi); }
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  void SetLayoutOnResize(bool layout) { mLayoutOnResize = layout; }

  // --- Controls -----------------------------------------------------------
  // One-frame bitmap control of the image's size at (0, 0), put at the front.
  IControl* AttachBackground(const char* fileName);
  // Takes ownership, records tag and group, calls OnInit, OnResize,
  // OnRescale, OnAttached; returns the control.
  IControl* AttachControl(IControl* pControl, int ctrlTag = -1, const char* group = "");
  // A handle of side `size` in the bottom-right corner. Scale mode rescales
  // the whole editor; size mode changes the logical size.
  void AttachCornerResizer(EUIResizerMode sizeMode = EUIResizerMode::Scale, bool layoutOnResize = false,
                           const IColor& color = COLOR_TRANSLUCENT, const IColor& mouseOverColor = COLOR_BLACK,
                           const IColor& dragColor = COLOR_BLACK, float size = 20.f);
  void AttachCornerResizer(ICornerResizerControl* pControl, EUIResizerMode sizeMode = EUIResizerMode::Scale,
                           bool layoutOnResize = false);
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  EUIResizerMode GetResizerMode() const { return mResizerMode; }
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const { return mControls[idx].get(); }
  int GetControlIdx(const IControl* pControl) const;
  IControl* GetBackgroundControl() const { return mBackground; }
  IControl* GetControlWithTag(int ctrlTag) const;
  void RemoveAllControls();
  // The list in order, then the corner resizer.
  void ForAllControls(const std::function<void(IControl*)>& func);
  // Every slot of every control bound to paramIdx.
  void ForControlsWithParam(int paramIdx, const std::function<void(IControl*, int valIdx)>& func);
  // After a user edit: the other controls bound to the same parameter follow.
  void UpdatePeers(IControl* pCaller, int callerValIdx);

  // --- Resources ----------------------------------------------------------
  // Where this surface's images and font are looked up besides the embedded
  // and search-path ones (IGraphicsResources::Find): the resource folder of
  // the bundle registered under this identifier, then the shared-resources
  // sub-path. A macOS-style build sets both; others leave them empty.
  void SetBundleID(const char* bundleID) { mResourceScope.bundleID = bundleID ? bundleID : ""; }
  const char* GetBundleID() const { return mResourceScope.bundleID.c_str(); }
  void SetSharedResourcesSubPath(const char* subPath) { mResourceScope.sharedSubPath = subPath ? subPath : ""; }
  const char* GetSharedResourcesSubPath() const { return mResourceScope.sharedSubPath.c_str(); }
  // targetScale 0: the screen scale. A missing image gives an invalid bitmap
  // (placeholder drawing) and a message on stderr.
  IBitmap LoadBitmap(const char* fileName, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  IBitmap GetScaledBitmap(const IBitmap& src);
  // Registers a TrueType font under fontID (file name looked up like images).
  bool LoadFont(const char* fontID, const char* fileName);
  bool LoadFont(const char* fontID, const void* pData, size_t size);

  // --- Events (logical coordinates, main thread) -----------------------------
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  // Pointer moved with no button held; tracks the control under it.
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  // Pointer left the window.
  void OnMouseOut();
  // True when the key was used (by the typed entry or a control).
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);

  void ReleaseMouseCapture();
  IControl* GetCapturedControl() const { return mCapturedControl; }
  bool ControlIsCaptured(const IControl* pControl) const { return pControl && mCapturedControl == pControl; }
  // The control under the mouse for a press: corner resizer first, then the
  // list backwards, skipping hidden and mouse-ignoring controls.
  IControl* GetMouseControl(float x, float y) const;
  IControl* GetMouseOverControl() const { return mMouseOver; }
  void EnableMouseOver(bool enable);
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  // Also turns mouse-over tracking on.
  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return mEnableTooltips; }
  // Tooltip text of the control under the pointer, or nullptr.
  const char* GetTooltipText() const;
  void HideMouseCursor(bool hide = true, bool lock = true);
  bool IsCursorHidden() const { return mCursorHidden; }
  bool IsCursorLocked() const { return mCursorLocked; } // hidden and held in place while dragging

  // --- Typed entry (drawn by the surface and fed by OnKeyDown, or a native
  // field of the window: CreatePlatformTextEntry) ------------------------------
  // Opens a field over bounds holding the parameter's display text.
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx);
  bool IsTextEntryOpen() const;
  const std::string& GetTextEntryString() const;
  IRECT GetTextEntryRECT() const;
  const IText& GetTextEntryText() const;
  void CommitTextEntry();
  void CancelTextEntry();
  // Windows sizing: the field is 4/3 of 40 x 16.
  void SetWindowsTextEntry(bool windows) { mWindowsTextEntry = windows; }
  bool GetWindowsTextEntry() const { return mWindowsTextEntry; }

  // --- Redraw -----------------------------------------------------------------
  // Runs every control's animation, then collects the dirty rectangles.
  bool IsDirty(IRECTList& rects);
  // Redraws only the given regions (widened to whole device pixels); each
  // control is clipped to its rectangle grown by 0.75 and pixel-aligned.
  void Draw(IRECTList& rects);
  // IsDirty + Draw: what the window's redraw timer calls. Returns whether
  // anything was drawn; drawn receives the regions (logical, pixel-aligned).
  bool OnFrame(IRECTList& drawn);
  bool OnFrame();
  void SetAllControlsDirty();
  void SetAllControlsClean();
  cairo_surface_t* GetBackingSurface() const { return mSurface; }
  // Draws everything and writes the off-screen image as a PNG.
  bool DrawToPNG(const char* path);

  // --- Drawing primitives (logical coordinates; valid inside Draw) -------------
  // frame counts from 1 (the top or left frame).
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* pBlend = nullptr);
  // Draws the part of the bitmap at (srcX, srcY) logical pixels into bounds, unscaled.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend);
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr);
  // Width of the text; bounds becomes its box aligned in the given bounds.
  float MeasureText(const IText& text, const char* str, IRECT& bounds);
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend = nullptr,
                float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* pBlend = nullptr);
  // The Cairo context of the frame being drawn (logical units), or null.
  cairo_t* GetDrawContext() const { return mContext; }

  // --- Clock ------------------------------------------------------------------
  void SetClock(ClockFunc clock);
  double GetCurrentTimeMs() const;

  // --- Platform hooks: a window implementation overrides these ---------------
  virtual void* OpenWindow(void* /*pParent*/) { return nullptr; }
  virtual void CloseWindow() {}
  virtual void* GetWindow() { return nullptr; }
  virtual bool WindowIsOpen() { return GetWindow() != nullptr; }
  // Size or scale changed: the window takes BackingWidth() x BackingHeight().
  virtual void PlatformResize() {}
  virtual void PlatformHideMouseCursor(bool /*hide*/, bool /*lock*/) {}
  // A window that shows the typed entry as a native text field creates it
  // over bounds (logical) with the text style and text, and returns true; the
  // surface then only paints the field's background. The window confirms
  // the field with CommitTextEntry() (its text is read back through
  // GetPlatformTextEntryString) or drops it with CancelTextEntry(); both
  // end with RemovePlatformTextEntry.
  virtual bool CreatePlatformTextEntry(const IRECT& /*bounds*/, const IText& /*text*/, const std::string& /*str*/)
  {
    return false;
  }
  virtual std::string GetPlatformTextEntryString() { return std::string(); }
  virtual void RemovePlatformTextEntry() {}

private:
  void DrawControl(IControl* pControl, const IRECT& region);
  void DrawTextEntry(const IRECT& region);
  // Copies a pre-scaled frame; false when that cannot be used (then the
  // source pixels are resampled on the spot).
  bool DrawScaledFrame(const IBitmap& bitmap, const IRECT& bounds, int frameIdx, const IBlend* pBlend);
  void DrawBitmapDirect(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend);
  void EnsureSurface();
  void OnResizerDrag(float x, float y);
  bool TextEntryKey(const IKeyPress& key);
  void SetControlValueAfterTextEdit(const std::string& str);

  IGEditorDelegate& mDelegate;
  int mWidth, mHeight, mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  float mMinScale, mMaxScale;
  int mMinWidth, mMaxWidth, mMinHeight, mMaxHeight;
  bool mLayoutOnResize = false;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::unordered_map<int, IControl*> mTagMap;
  IControl* mBackground = nullptr;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  EUIResizerMode mResizerMode = EUIResizerMode::Scale;

  IControl* mCapturedControl = nullptr;
  IControl* mMouseOver = nullptr;
  bool mResizingInProcess = false;
  float mMouseDownX = 0.f, mMouseDownY = 0.f;
  bool mEnableMouseOver = false;
  bool mEnableTooltips = false;
  bool mCursorHidden = false;
  bool mCursorLocked = false;
  bool mWindowsTextEntry = false;
  bool mDrawnOnce = false;
  bool mWholeImagesRequested = false; // at the frame after the first picture
  IGraphicsResources::Scope mResourceScope;

  struct TextEntry;
  std::unique_ptr<TextEntry> mTextEntry;

  ClockFunc mClock;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;
};

// The platform's surface factory. A window implementation installs its own
// (before the first editor opens); without one MakeGraphics gives a headless
// IGraphics.
using GraphicsPlatformFactory = IGraphics* (*)(IGEditorDelegate& dlg, int w, int h, int fps, float scale);
void SetGraphicsPlatformFactory(GraphicsPlatformFactory factory);
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
