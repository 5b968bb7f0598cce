#pragma once
// A host for one editor window under a private Xvfb: a top-level parent
// window, a delegate that records what a plug-in would tell its host, the
// run loop a host would turn, and xdotool to move the real pointer.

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
#include "X11TestServer.h"
#include "x11/IGraphicsX11.h"
#include "x11/X11RunLoop.h"

// Last: Xlib's macros (Bool, None, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { mLog.push_back("begin " + std::to_string(paramIdx)); }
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

class X11WindowFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mServer = std::make_unique<x11test::X11TestServer>();
    ASSERT_TRUE(mServer->Ok()) << "Xvfb is needed for the window tests (scripts/setup installs it)";
    ASSERT_TRUE(x11test::ToolExists("xdotool")) << "xdotool is needed for the window tests";
    mHost = XOpenDisplay(mServer->Display().c_str());
    ASSERT_NE(mHost, nullptr);
    // The host's own window, larger than the editor so a grown editor stays inside.
    mParent = XCreateSimpleWindow(mHost, DefaultRootWindow(mHost), 0, 0, 900, 700, 0, 0, 0x202020);
    XMapWindow(mHost, mParent);
    XSync(mHost, False);
    UseX11Graphics();
    IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
  }

  void TearDown() override
  {
    if (mDelegate) CloseEditor();
    mDelegate.reset();
    if (mHost)
    {
      XDestroyWindow(mHost, mParent);
      XCloseDisplay(mHost);
    }
    mServer.reset();
  }

  // Opens the editor the way a host does and starts serving its loop.
  void OpenEditor()
  {
    ASSERT_NE(mDelegate->OpenWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(mParent))), nullptr);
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

  // Runs xdotool with the given words ("W" stands for the editor's window id)
  // while the loop keeps turning, then settles.
  void Xdo(const std::string& words)
  {
    std::vector<std::string> args{"xdotool"};
    std::istringstream in(words);
    for (std::string w; in >> w;)
      args.push_back(w == "W" ? std::to_string(mGraphics->GetXWindow()) : w);
    ASSERT_EQ(x11test::RunWhilePumping(args, [this] { mLoop.RunFor(1); }), 0) << words;
    Settle();
  }

  // Pixel (0xRRGGBB) of the editor window as it is on screen.
  unsigned long ScreenPixel(int x, int y)
  {
    XImage* img = XGetImage(mHost, mGraphics->GetXWindow(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFFul;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }

  void WindowSize(int& w, int& h)
  {
    XWindowAttributes wa{};
    XGetWindowAttributes(mHost, mGraphics->GetXWindow(), &wa);
    w = wa.width;
    h = wa.height;
  }

  std::unique_ptr<x11test::X11TestServer> mServer;
  Display* mHost = nullptr;
  Window mParent = 0;
  std::unique_ptr<RecordingDelegate> mDelegate;
  IGraphicsX11* mGraphics = nullptr;
  X11RunLoop mLoop;
  int mFrameKey = 0, mIdleKey = 0;
};
