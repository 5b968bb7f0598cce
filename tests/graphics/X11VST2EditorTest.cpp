// The VST2 editor on X11, in-process: opened in a host window through the
// dispatcher, driven only by effEditIdle, with its images taken from the
// library itself; edits and size changes reach the host's callback.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "IControls.h"
#include "IGraphics.h"
#include "PluginBase.h"

#include "X11HostFixture.h" // last: it brings Xlib's macros

using namespace vst2;

namespace
{
// The switch is bound to this parameter, so every begin, automate and end call the click causes
// must carry index 5.
constexpr int kBypassParam = 5;
// Built from the switch's top-left and its 25 x 25 image; its centre (626.5, 418.5) becomes the
// click point 626 418 once truncated to int.
const IRECT kSwitchR(614, 406, 639, 431); // "Btn.png": 25 x 25

// One call the plug-in made to the host, kept in order so tests can check both which calls came
// and their sequence.
struct HostCall
{
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
};

// A plain function pointer carries no user data, so the callback finds the fixture's log through
// this global; it is null outside a test, and calls made then are dropped.
std::vector<HostCall>* gCalls = nullptr;

intptr_t HostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
  if (gCalls) gCalls->push_back({opcode, index, value, opt});
  // Answers the version query with 2400 and every other opcode with 1.
  return opcode == audioMasterVersion ? 2400 : 1;
}

class X11VST2EditorTest : public X11HostFixture
{
protected:
  void SetUp() override
  {
    X11HostFixture::SetUp();
    // Without Xvfb or xdotool no plug-in is made; mPlug stays null, so TearDown skips the
    // dispatcher.
    if (HasFatalFailure()) return;
    // Set before MakePlug, so calls made while the plug-in is built are logged too.
    gCalls = &mCalls;
    InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(&HostCallback);
    mPlug = MakePlug(info);
    mPlug->mLayoutFunc = [](IGraphics* g) {
      g->AttachControl(new IBSwitchControl(kSwitchR.L, kSwitchR.T, g->LoadBitmap("Btn.png", 2), kBypassParam));
      g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);
      g->SetScaleConstraints(0.67f, 1.5f);
    };
  }

  void TearDown() override
  {
    if (mPlug)
    {
      // Sent even when a test has already closed the editor, before the plug-in is deleted.
      Dispatch(effEditClose);
      delete mPlug;
    }
    gCalls = nullptr;
    X11HostFixture::TearDown();
  }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
  {
    AEffect* e = mPlug->GetAEffect();
    return e->dispatcher(e, opcode, index, value, ptr, 0.f);
  }

  void GetRect(int& w, int& h)
  {
    ERect* r = nullptr;
    // The plug-in fills in a pointer to its own ERect; an ASSERT here returns only from this
    // helper, leaving w and h as they were.
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &r), 1);
    ASSERT_NE(r, nullptr);
    w = r->right - r->left;
    h = r->bottom - r->top;
  }

  void Open()
  {
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, ParentHandle()), 1);
    // Gives the new editor 60 ms of idle calls to map and draw before the test looks at it.
    Idle(60);
  }

  // The host's editor idle, as often as a busy host calls it.
  void Idle(int ms = 1)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // A do-while, so even a zero time makes one effEditIdle call.
    do {
      Dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
  }

  void Xdo(const std::string& words)
  {
    // The child is looked up again on each call, so after a reopen or a resize the current editor
    // window is the one targeted.
    X11HostFixture::Xdo(EditorChild(), words, [this] { Idle(); });
    Idle(60);
  }

  std::vector<HostCall> Calls(int32_t opcode) const
  {
    std::vector<HostCall> out;
    for (const HostCall& c : mCalls)
      if (c.opcode == opcode) out.push_back(c);
    return out;
  }

  std::vector<HostCall> mCalls;
  IPlugVST2* mPlug = nullptr;
};
} // namespace

TEST_F(X11VST2EditorTest, EditorOpensInTheHostWindowWithTheImagesInsideTheLibrary)
{
  int w = 0, h = 0;
  GetRect(w, h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 470);
  testing::internal::CaptureStderr();
  Open();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages.find("Btn"), std::string::npos) << messages;
  ASSERT_TRUE(ChildSize(w, h));
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 470);
  // The switch's grey cap, not the missing-image placeholder nor an empty surface.
  const unsigned long p = ScreenPixel(EditorChild(), int(kSwitchR.MW()), int(kSwitchR.MH()));
  EXPECT_NE(p, 0x808080ul);
  EXPECT_NE(p, 0x000000ul);

  EXPECT_EQ(Dispatch(effEditClose), 1);
  EXPECT_EQ(EditorChild(), 0ul);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
}

TEST_F(X11VST2EditorTest, ClickIsAnEditTheHostCanAutomate)
{
  Open();
  // Drops the calls made while opening, so only the click's calls are counted.
  mCalls.clear();
  Xdo("mousemove --window W " + std::to_string(int(kSwitchR.MW())) + " " + std::to_string(int(kSwitchR.MH())) +
      " click 1");
  std::vector<int32_t> edits;
  for (const HostCall& c : mCalls)
    if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterAutomate || c.opcode == audioMasterEndEdit)
    {
      edits.push_back(c.opcode);
      EXPECT_EQ(c.index, kBypassParam);
    }
  EXPECT_EQ(edits, (std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit}));
  const auto automated = Calls(audioMasterAutomate);
  ASSERT_EQ(automated.size(), 1u);
  // The switch starts at 0; one click sets it, so the automate call carries 1.
  EXPECT_FLOAT_EQ(automated[0].opt, 1.f);
}

TEST_F(X11VST2EditorTest, CornerResizerAsksTheHostAndTheSizeIsKeptForTheNextOpening)
{
  Open();
  // Presses inside the 17-px handle at the corner of the 700 x 470 editor and moves 1.2 times as
  // far out: 690 * 1.2 = 828, 460 * 1.2 = 552, so the width should come to 700 * 1.2 = 840.
  Xdo("mousemove --window W 690 460 mousedown 1 mousemove --window W 828 552 mouseup 1");
  const int w = mPlug->GetUI()->WindowWidth(), h = mPlug->GetUI()->WindowHeight();
  EXPECT_NEAR(w, 840, 3);
  const auto sized = Calls(audioMasterSizeWindow);
  ASSERT_FALSE(sized.empty());
  // The size request carries the width as index and the height as value.
  EXPECT_EQ(sized.back().index, w);
  EXPECT_EQ(sized.back().value, h);
  int rw = 0, rh = 0;
  GetRect(rw, rh);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);

  Dispatch(effEditClose);
  // Reopening must reuse the dragged size both for the rect it reports and for the child window it
  // makes.
  Open();
  GetRect(rw, rh);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  int cw = 0, ch = 0;
  ASSERT_TRUE(ChildSize(cw, ch));
  EXPECT_EQ(cw, w);
  EXPECT_EQ(ch, h);
}
