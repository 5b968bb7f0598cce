#pragma once
// Stock controls: bitmap display, button, switch, knob and slider bases and
// their filmstrip versions. A plug-in's own knob or slider can derive from
// IBKnobControl or IBSliderControl and override the mouse handling it needs.

#include "IBitmap.h"
#include "IControl.h"

// A bitmap (filmstrip) and the control it draws for.
class IBitmapBase
{
public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  virtual ~IBitmapBase() = default;

  void AttachIControl(IControl* pControl) { mControl = pControl; }
  // Draws frame 1 + int(0.5 + v * (N - 1)) (one-based, limited to 1..N),
  // centred in the control's drawing rectangle.
  void DrawBitmap(IGraphics& g);
  // Takes the bitmap for the surface's current screen scale.
  void OnRescale();
  const IBitmap& GetBitmap() const { return mBitmap; }

protected:
  IBitmap mBitmap;
  IControl* mControl = nullptr;
};

// Shows frame int(0.5 + v * (N - 1)) of its strip. No mouse behaviour of its own.
class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = EBlend::Default);
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = EBlend::Default);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { IBitmapBase::OnRescale(); }
};

// Momentary button: a press sets 1 and runs the click action (by default the
// 100 ms animation); the animation's end sets 0 and runs the end action.
class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnEndAnimation() override;
};

class IBButtonControl : public IButtonControlBase, public IBitmapBase
{
public:
  IBButtonControl(float x, float y, const IBitmap& bitmap, IActionFunction actionFunc = DefaultClickActionFunc);
  IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, IActionFunction actionFunc = DefaultClickActionFunc);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { IBitmapBase::OnRescale(); }
};

// A press steps to the next state (two states: toggles) and sends it.
class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = -1, IActionFunction actionFunc = nullptr, int numStates = 2);

  void OnInit() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  int GetNumStates() const { return mNumStates; }

protected:
  int mNumStates;
  bool mMouseDown = false;
};

class IBSwitchControl : public ISwitchControlBase, public IBitmapBase
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1);
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { IBitmapBase::OnRescale(); }
};

// Drag knob: the value follows the mouse relative to the press, geared.
class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = EDirection::Vertical,
                   double gearing = DEFAULT_GEARING);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }
  // Shift or Control: ten times finer drags, 0.001 instead of 0.01 per wheel unit.
  virtual bool IsFineControl(const IMouseMod& mod, bool /*wheel*/) const { return mod.S || mod.C; }
  // The rectangle whose height (width) one full sweep takes at gearing 1.
  virtual IRECT GetKnobDragBounds() { return mTargetRECT; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EDirection direction = EDirection::Vertical,
                double gearing = DEFAULT_GEARING);
  // The drawing and target rectangle become one frame centred in bounds.
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1,
                EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnRescale() override { IBitmapBase::OnRescale(); }
};

// Slider: a handle moving along a track. The stock press snaps the handle to
// the pointer unless drags are relative (hide-cursor flag set, the default).
class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = EDirection::Vertical,
                     double gearing = DEFAULT_GEARING, float handleSize = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnResize() override;

  virtual bool IsFineControl(const IMouseMod& mod, bool /*wheel*/) const { return mod.S || mod.C; }
  // Sets the value from a pointer position on the track.
  void SnapToMouse(float x, float y);
  const IRECT& GetTrackBounds() const { return mTrackBounds; }
  float GetHandleSize() const { return mHandleSize; }
  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  IRECT mTrackBounds;
  float mHandleSize;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

class IBSliderControl : public ISliderControlBase, public IBitmapBase
{
public:
  // Horizontal: (x, y, x + trackLength, y + handle height), handle size = the
  // handle's width; vertical: (x, y, x + handle width, y + trackLength).
  IBSliderControl(float x, float y, float trackLength, const IBitmap& handleBitmap,
                  const IBitmap& trackBitmap = IBitmap(), int paramIdx = -1,
                  EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING);

  void Draw(IGraphics& g) override;
  void OnRescale() override;
  // Track := one track frame centred in the drawing rectangle (without a
  // track bitmap: the full length at the handle's thickness, centred).
  void OnResize() override;
  // The handle's rectangle for a value (the current one when value < 0).
  IRECT GetHandleBounds(double value = -1.0) const;
  const IBitmap& GetTrackBitmap() const { return mTrackBitmap; }

protected:
  IBitmap mTrackBitmap;
};
