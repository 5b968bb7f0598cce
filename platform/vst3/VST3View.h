/*
 * Declares the interfaces that the host and the editor view call across. The host asks an
 * IPlugView which window type it supports, attaches it to a parent and hands it an IPlugFrame. The
 * view calls resizeView on that frame to change its size, and queries the frame for IRunLoop to
 * register the IEventHandler and ITimerHandler objects that the host calls back.
 */
#pragma once
// VST3 binary interface, editor side: the plug-in view, the host's frame and,
// on Linux, the host's run loop through which a view gets its timers and file
// descriptor callbacks on the main thread.

#include "VST3Base.h"

namespace vst3
{
constexpr const char* kEditorViewType = "editor";
// VST3EditorView::isPlatformTypeSupported compares this by content with strcmp, so the host may
// pass its own copy of the string.
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Holds edges, not an origin and a size: {10, 20, 410, 320} is 400 wide and 300 high.
struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

// Forward declared because IPlugView::setFrame names it before its definition below.
struct IPlugFrame;

struct IPlugView : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

struct IPlugFrame : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

struct IPlugViewContentScaleSupport : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  virtual tresult setContentScaleFactor(float factor) = 0;
};

// ---- Linux run loop (queried from the IPlugFrame) ------------------------------

using FileDescriptor = int;
using TimerInterval = uint64;

struct IEventHandler : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  virtual void onFDIsSet(FileDescriptor fd) = 0;
};

struct ITimerHandler : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void onTimer() = 0;
};

struct IRunLoop : FUnknown
{
  static constexpr Uid iid = Uid::Make(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  // The interval is in milliseconds. VST3EditorView registers 16 and 20, and unregisters each
  // handler it registered before releasing it.
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};
} // namespace vst3
