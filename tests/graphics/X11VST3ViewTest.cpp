// The VST3 editor view on X11, in-process with the host objects the test
// host uses: embedding, the host's run loop, edits reaching the component
// handler, self-resizing through IPlugFrame, and the size remembered for the
// next view. A small layout of our own stands in for the plug-in's.

#include <chrono>
#include <cstdio>
#include <thread>

#include "IControls.h"
#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "PluginBase.h"
#include "Timer.h"
#include "VST3HostObjects.h"

#include "X11HostFixture.h" // last: it brings Xlib's macros

using namespace vst3;

namespace
{
constexpr int kBypassParam = 5;           // "Bypass", a two-state parameter
const IRECT kSwitchR(614, 406, 639, 431); // "Btn.png": 25 x 25

class X11VST3ViewTest : public X11HostFixture
{
protected:
  void SetUp() override
  {
    X11HostFixture::SetUp();
    if (HasFatalFailure()) return;
    IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
    mPlug = MakePlug(InstanceInfo{});
    mPlug->initialize(&mApp);
    mPlug->setComponentHandler(&mHandler);
    mPlug->mLayoutFunc = [this](IGraphics* g) {
      ++mLayouts;
      g->AttachControl(new IBSwitchControl(kSwitchR.L, kSwitchR.T, g->LoadBitmap("Btn.png", 2), kBypassParam));
      g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);
      g->SetScaleConstraints(0.67f, 1.5f);
    };
  }

  void TearDown() override
  {
    if (mView)
    {
      if (mAttached) mView->removed();
      mView->release();
    }
    if (mPlug)
    {
      mPlug->setComponentHandler(nullptr);
      mPlug->terminate();
      mPlug->release();
    }
    X11HostFixture::TearDown();
  }

  void CreateView()
  {
    mView = mPlug->createView(kEditorViewType);
    ASSERT_NE(mView, nullptr);
    ASSERT_EQ(mView->setFrame(&mFrame), kResultOk);
  }

  void Attach()
  {
    ASSERT_EQ(mView->attached(ParentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    mAttached = true;
    Pump(50);
  }

  void Remove()
  {
    ASSERT_EQ(mView->removed(), kResultOk);
    mAttached = false;
    mView->release();
    mView = nullptr;
  }

  // The host's loop, as the test host turns it.
  void Pump(int ms = 1)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      mFrame.mRunLoop.Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
  }

  void Xdo(const std::string& words)
  {
    X11HostFixture::Xdo(EditorChild(), words, [this] { Pump(); });
    Pump(40);
  }

  ViewRect Size()
  {
    ViewRect r{};
    EXPECT_EQ(mView->getSize(&r), kResultOk);
    return r;
  }

  vst3host::HostApplication mApp;
  vst3host::HostComponentHandler mHandler;
  vst3host::HostPlugFrame mFrame;
  IPlugVST3* mPlug = nullptr;
  IPlugView* mView = nullptr;
  bool mAttached = false;
  int mLayouts = 0;
};
} // namespace

TEST_F(X11VST3ViewTest, ViewEmbedsInTheHostWindowAndLivesOnItsRunLoop)
{
  CreateView();
  EXPECT_EQ(mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(mView->isPlatformTypeSupported("HWND"), kResultFalse);
  EXPECT_EQ(mView->canResize(), kResultFalse);
  EXPECT_EQ(mView->attached(ParentHandle(), "HWND"), kResultFalse);
  const ViewRect r = Size();
  EXPECT_EQ(r.getWidth(), 700);
  EXPECT_EQ(r.getHeight(), 470);

  Attach();
  EXPECT_EQ(mFrame.mRunLoop.NumTimers(), 2); // frames and the idle timers
  int w = 0, h = 0;
  ASSERT_TRUE(ChildSize(w, h));
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 470);
  EXPECT_EQ(mLayouts, 1);
  EXPECT_EQ(mView->attached(ParentHandle(), kPlatformTypeX11EmbedWindowID), kResultFalse); // already attached

  // The platform's idle timers run from the host's loop while the editor is open.
  int ticks = 0;
  auto timer = Timer::Create([&ticks](Timer&) { ++ticks; }, 20);
  Pump(150);
  EXPECT_GE(ticks, 3);

  Remove();
  EXPECT_EQ(mFrame.mRunLoop.NumTimers(), 0);
  EXPECT_EQ(EditorChild(), 0ul);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
}

TEST_F(X11VST3ViewTest, ClickEditsTheParameterThroughTheComponentHandler)
{
  CreateView();
  Attach();
  mHandler.Clear();
  Xdo("mousemove --window W " + std::to_string(int(kSwitchR.MW())) + " " + std::to_string(int(kSwitchR.MH())) +
      " click 1");
  ASSERT_EQ(mHandler.mEdits.size(), 3u);
  EXPECT_EQ(mHandler.mEdits[0].kind, vst3host::HostEdit::kBegin);
  EXPECT_EQ(mHandler.mEdits[1].kind, vst3host::HostEdit::kPerform);
  EXPECT_DOUBLE_EQ(mHandler.mEdits[1].value, 1.0);
  EXPECT_EQ(mHandler.mEdits[2].kind, vst3host::HostEdit::kEnd);
  for (const auto& e : mHandler.mEdits) EXPECT_EQ(e.id, static_cast<ParamID>(kBypassParam));
  EXPECT_DOUBLE_EQ(mPlug->getParamNormalized(kBypassParam), 1.0);
}

TEST_F(X11VST3ViewTest, CornerResizerAsksTheHostAndTheNextViewOpensAtThatSize)
{
  CreateView();
  Attach();
  // Press inside the handle at (690, 460) and move 1.2 times as far out.
  Xdo("mousemove --window W 690 460 mousedown 1 mousemove --window W 828 552 mouseup 1");
  const float scale = mPlug->GetUI()->GetDrawScale();
  EXPECT_NEAR(scale, 1.2f, 0.01f);
  const int w = mPlug->GetUI()->WindowWidth(), h = mPlug->GetUI()->WindowHeight();
  ASSERT_GE(mFrame.mResizeCount, 1);
  EXPECT_EQ(mFrame.mLastResize.getWidth(), w);
  EXPECT_EQ(mFrame.mLastResize.getHeight(), h);
  int cw = 0, ch = 0;
  ASSERT_TRUE(ChildSize(cw, ch));
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
  // A host asking for another size keeps getting the editor's own.
  ViewRect ask{0, 0, 300, 200};
  EXPECT_EQ(mView->checkSizeConstraint(&ask), kResultTrue);
  EXPECT_EQ(ask.getWidth(), w);
  EXPECT_EQ(ask.getHeight(), h);

  Remove();
  CreateView();
  const ViewRect r = Size(); // before attaching: the host sizes its window from this
  EXPECT_EQ(r.getWidth(), w);
  EXPECT_EQ(r.getHeight(), h);
  Attach();
  EXPECT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), scale);
  ASSERT_TRUE(ChildSize(cw, ch));
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
  EXPECT_EQ(mLayouts, 2);
}

TEST_F(X11VST3ViewTest, ViewReleasedWithoutAttachingLeavesNoSurface)
{
  CreateView();
  Size(); // makes the surface so the size is exact
  EXPECT_NE(mPlug->GetUI(), nullptr);
  mView->release();
  mView = nullptr;
  EXPECT_EQ(mPlug->GetUI(), nullptr);
}
