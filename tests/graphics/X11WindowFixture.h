#pragma once
// A host for one editor window under a private Xvfb: a delegate that records
// what a plug-in would tell its host, and the run loop a host would turn.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "IControls.h"
#include "ICornerResizerControl.h"
#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "Timer.h"
#include "x11/IGraphicsX11.h"
#include "x11/X11RunLoop.h"

#include "X11HostFixture.h" // last: it brings Xlib's macros

// Records the editor's calls as a plug-in's format adapter would see them.
class RecordingDelegate : public IGEditorDelegate
{
public:
  enum EParams
  {
    kSwitch, // two-state
    kKnob,   // 0..100, default 20
    kEntry,  // -10..10, default 0
    kNumParams
  };

  RecordingDelegate() : IGEditorDelegate(kNumParams)
  {
    GetParam(kSwitch)->InitEnum("Switch", 0, 2, "", 0, "", {"Off", "On"});
    GetParam(kKnob)->InitDouble("Knob", 20.0, 0.0, 100.0, 0.1);
    GetParam(kEntry)->InitDouble("Entry", 0.0, -10.0, 10.0, 0.1, "dB");
  }

  void SendParameterValueFromUI(int paramIdx, double normalized) override
  {
    GetParam(paramIdx)->SetNormalized(normalized);
    mLog.push_back("set " + std::to_string(paramIdx));
  }
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override
  {
    mLog.push_back("begin " + std::to_string(paramIdx));
  }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { mLog.push_back("end " + std::to_string(paramIdx)); }
  bool EditorResizeFromUI(int w, int h) override
  {
    mResizes.push_back({w, h});
    return true;
  }
  int GetEditorWidth() const override { return 320; }
  int GetEditorHeight() const override { return 200; }

  std::vector<std::string> mLog;
  std::vector<std::pair<int, int>> mResizes;
};

class X11WindowFixture : public X11HostFixture
{
protected:
  void SetUp() override
  {
    X11HostFixture::SetUp();
    if (HasFatalFailure()) return;
    UseX11Graphics();
    IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
  }

  void TearDown() override
  {
    if (mDelegate) CloseEditor();
    mDelegate.reset();
    X11HostFixture::TearDown();
  }

  // Opens the editor the way a host does and starts serving its loop.
  void OpenEditor()
  {
    ASSERT_NE(mDelegate->OpenWindow(ParentHandle()), nullptr);
    mGraphics = dynamic_cast<IGraphicsX11*>(mDelegate->GetUI());
    ASSERT_NE(mGraphics, nullptr);
    mLoop.AddFd(this, mGraphics->GetConnectionFd(), [this] { mGraphics->ProcessEvents(); });
    mLoop.AddTimer(&mFrameKey, 1000 / mGraphics->FPS(), [this] { mGraphics->OnRedrawTimer(); });
    mLoop.AddTimer(&mIdleKey, 20, [] { TimerQueue::Tick(); });
    Settle();
  }

  void CloseEditor()
  {
    mLoop.Remove(this);
    mLoop.Remove(&mFrameKey);
    mLoop.Remove(&mIdleKey);
    mDelegate->CloseWindow();
    mGraphics = nullptr;
  }

  // Everything the server has sent so far is handled and drawn.
  void Settle()
  {
    if (!mGraphics) return;
    XSync(mGraphics->GetDisplay(), False);
    mGraphics->OnRedrawTimer();
    mLoop.RunFor(20);
    XSync(mGraphics->GetDisplay(), False);
    mGraphics->OnRedrawTimer();
  }

  // xdotool on the editor window ("W"), then settled.
  void Xdo(const std::string& words)
  {
    X11HostFixture::Xdo(mGraphics->GetXWindow(), words, [this] { mLoop.RunFor(1); });
    Settle();
  }

  unsigned long ScreenPixel(int x, int y) { return X11HostFixture::ScreenPixel(mGraphics->GetXWindow(), x, y); }

  void WindowSize(int& w, int& h)
  {
    XWindowAttributes wa{};
    XGetWindowAttributes(mHost, mGraphics->GetXWindow(), &wa);
    w = wa.width;
    h = wa.height;
  }

  std::unique_ptr<RecordingDelegate> mDelegate;
  IGraphicsX11* mGraphics = nullptr;
  X11RunLoop mLoop;
  int mFrameKey = 0, mIdleKey = 0;
};
