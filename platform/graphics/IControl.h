#pragma once
// Base of every control on an IGraphics surface: geometry, value slots bound
// to parameters, dirty flag, action and animation functions, and the mouse,
// key and drawing hooks the surface calls on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "IGraphicsStructs.h"

class IGraphics;
class IGEditorDelegate;
class IParam;

class IControl
{
public:
  using IActionFunction = std::function<void(IControl*)>;
  using IAnimationFunction = std::function<void(IControl*)>;

  IControl(const IRECT& bounds, int paramIdx = -1, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, IActionFunction actionFunc);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Mouse and keys (logical coordinates). The default press opens the typed
  // entry on a right click; the default double click resets to the default.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float /*d*/) {}
  virtual bool OnKeyDown(float /*x*/, float /*y*/, const IKeyPress& /*key*/) { return false; }
  virtual bool OnKeyUp(float /*x*/, float /*y*/, const IKeyPress& /*key*/) { return false; }
  // Records the pointer as over the control and redraws once on entering.
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  // Undoes OnMouseOver's record, redrawing once if it was set.
  virtual void OnMouseOut();

  // Attachment, in this order: OnInit, OnResize, OnRescale, OnAttached.
  virtual void OnInit() {}
  virtual void OnResize() {}
  virtual void OnRescale() {}
  virtual void OnAttached() {}
  // Typed entry confirmed on a slot without a parameter.
  virtual void OnTextEntryCompletion(const char* /*str*/, int /*valIdx*/) {}

  virtual void Draw(IGraphics& g) = 0;

  virtual int GetValIdxForPos(float /*x*/, float /*y*/) const { return NVals() == 1 ? 0 : kNoValIdx; }
  // Host/plug-in -> control: dropped while the mouse holds the control and
  // when equal to the held value; otherwise stored and redrawn, nothing sent.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  // Typed entry -> control: stored and sent only when it differs.
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  virtual void SetValueToDefault(int valIdx = kNoValIdx);
  virtual void SetValue(double value, int valIdx = 0);
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }
  // Clips the value(s) to 0..1 and marks the control for redraw; with
  // triggerAction, also sends each bound value to the plug-in and runs the
  // action function.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  virtual void SetClean() { mDirty = false; }
  virtual bool IsDirty() { return mDirty; }
  // Clears the animation, redraws, then runs the end-of-animation action.
  virtual void OnEndAnimation();

  // Value slots
  int NVals() const { return static_cast<int>(mVals.size()); }
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The slot of this control bound to paramIdx, or kNoValIdx.
  int LinkedToParam(int paramIdx) const;
  const IParam* GetParam(int valIdx = 0) const;
  double GetValue(int valIdx = 0) const;
  // Opens the typed entry for a bound slot unless prompts are disabled.
  void PromptUserInput(int valIdx = 0);

  // Geometry: drawing rectangle and the rectangle that takes the mouse.
  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r) { mRECT = mTargetRECT = r; }

  const IText& GetText() const { return mText; }
  void SetText(const IText& text) { mText = text; }
  const IBlend& GetBlend() const { return mBlend; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }

  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  // A double click on such a control arrives as one more press.
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetPromptDisabled() const { return mDisablePrompt; }
  void SetTooltip(const char* str) { mTooltip = str ? str : ""; }
  const char* GetTooltip() const { return mTooltip.c_str(); }

  IControl* SetActionFunction(IActionFunction func)
  {
    mActionFunc = std::move(func);
    return this;
  }
  IControl* SetAnimationEndActionFunction(IActionFunction func)
  {
    mAnimationEndActionFunc = std::move(func);
    return this;
  }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }
  const IActionFunction& GetAnimationEndActionFunction() const { return mAnimationEndActionFunc; }

  // Animation, timed by the surface's millisecond clock.
  void SetAnimation(IAnimationFunction func);
  void SetAnimation(IAnimationFunction func, double durationMs);
  const IAnimationFunction& GetAnimationFunction() const { return mAnimationFunc; }
  void StartAnimation(double durationMs);
  double GetAnimationDuration() const { return mAnimationDuration; }
  double GetAnimationProgress() const; // (now - start) / duration; 0 without animation
  void Animate()
  {
    if (!mAnimationFunc) return;
    // A copy: the function may end the animation, which clears mAnimationFunc.
    IAnimationFunction func = mAnimationFunc;
    func(this);
  }

  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;

  // Called by IGraphics::AttachControl.
  void SetGraphics(IGraphics* pGraphics) { mGraphics = pGraphics; }
  void SetTagAndGroup(int tag, const char* group)
  {
    mTag = tag;
    mGroup = group ? group : "";
  }

protected:
  struct ValSlot
  {
    int idx;
    double value;
  };

  IRECT mRECT;
  IRECT mTargetRECT;
  IText mText;
  IBlend mBlend;
  std::vector<ValSlot> mVals;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
  bool mDisablePrompt = true;
  bool mDblAsSingleClick = false;
  bool mMouseIsOver = false;

private:
  IGraphics* mGraphics = nullptr;
  int mTag = -1;
  std::string mGroup;
  std::string mTooltip;
  IActionFunction mActionFunc;
  IActionFunction mAnimationEndActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartTime = 0.0;
  double mAnimationDuration = 0.0;
};

// A press of a button-like control: starts the default 100 ms animation.
void DefaultClickActionFunc(IControl* pCaller);
// Ends the animation (OnEndAnimation) once progress exceeds 1.
void DefaultAnimationFunc(IControl* pCaller);
void EmptyClickActionFunc(IControl* pCaller);
