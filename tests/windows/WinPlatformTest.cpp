// The Windows platform layer in-process, under Wine: images and font found
// among the program's resources through the module handle (the DLL's
// resource script is linked into this program), the idle timer on the thread
// that creates it, and the editor window (IGraphicsWin) opened through the
// VST2 dispatcher in a host window. The layout is the platform's own controls
// and a probe that records what the window delivers; the real pointer and
// keyboard drive it.

#include "WinTestSupport.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "IControls.h"
#include "IGraphics.h"
#include "IGraphicsFonts.h"
#include "IGraphicsResources.h"
#include "PluginBase.h"
#include "core/Timer.h"
#include "win/IGraphicsWin.h"

using namespace vst2;
using namespace wintest;

namespace
{
// The parameter indices the layout binds: the probe to kReleaseParam, the switch to kBypassParam
// and the slider to kDrive1Param. The tests read them back through getParameter or GetParam.
constexpr int kReleaseParam = 2;
constexpr int kBypassParam = 5;
constexpr int kDrive1Param = 6;
const IRECT kSwitchR(614, 406, 639, 431);     // "Btn.png": 25 x 25
// These are logical editor coordinates. Its centre, (356.5, 333), is where the press, drag, wheel
// and double-click tests aim once At has scaled and converted it.
const IRECT kProbeR(324, 298, 389, 368);      // where the release knob sits
constexpr float kSliderX = 20, kSliderY = 46; // "Slider.png" handle, 130 long

const char* const kImages[] = {"Background", "AttnMeter",  "PeakMeter", "BlueLED", "SmallBtn", "SmallRedBtn", "Knob",
                               "BDKnob",     "BDKnob1020", "RevKnob",   "Btn",     "Slider",   "SliderBkg",   "ABBtn"};

// Records what the window delivers; a double click opens the typed entry the
// way the editor's knobs and sliders do on Windows: with the text style's
// size times 1.25 while the field is made.
class ProbeControl : public IControl
{
public:
  // The 17-point size set here is what the double-click test expects the control to keep, and 17 ×
  // 1.25 is what it expects the field to use. DisablePrompt(false) is called so that
  // PromptUserInput below has a prompt to open.
  ProbeControl(const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx)
  {
    SetText(IText(17.f, COLOR_WHITE, "Poppins-Medium", EAlign::Center, EVAlign::Bottom));
    DisablePrompt(false);
  }
  void Draw(IGraphics& g) override { g.FillRect(COLOR_ORANGE, mRECT); }
  // Each press is counted, so the modifier loop can tell that a click arrived by comparing
  // mPresses before and after.
  void OnMouseDown(float, float, const IMouseMod& mod) override
  {
    ++mPresses;
    mLastMod = mod;
  }
  // The deltas are summed, so a drag split into any number of moves still totals its overall
  // offset, such as 12 and -30.
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) override
  {
    mDragX += dX;
    mDragY += dY;
    mLastMod = mod;
  }
  // The wheel deltas are summed: +2 then -1 leaves 1.
  void OnMouseWheel(float, float, const IMouseMod& mod, float d) override
  {
    mWheel += d;
    mLastMod = mod;
  }
  void OnMouseDblClick(float x, float y, const IMouseMod&) override
  {
    ++mDoubleClicks;
    // The size is raised only while the field is being made and is restored afterwards. For
    // example, 17 becomes 21.25 for the field and goes back to 17, which the test checks.
    const float size = mText.mSize;
    mText.mSize = static_cast<float>(mText.mSize * 1.25);
    PromptUserInput(GetValIdxForPos(x, y));
    mText.mSize = size;
  }

  // These fields are public so the tests can read them directly through mProbe.
  int mPresses = 0, mDoubleClicks = 0;
  float mDragX = 0.f, mDragY = 0.f, mWheel = 0.f;
  IMouseMod mLastMod;
};

// Long enough after a press that the next one is no double click.
// --- resources and timers ------------------------------------------------------

class WinResources : public ::testing::Test
{
protected:
  // This runs before each test so that resource lookups search this executable's own resources.
  void SetUp() override { SetWinModuleHandle(GetModuleHandleW(nullptr)); }
};

TEST_F(WinResources, EveryImageAndTheFontAreFoundByFileNameThroughTheModuleHandle)
{
  std::vector<std::string> files;
  for (const char* image : kImages) files.push_back(std::string(image) + "@2x.png");
  files.push_back("Poppins-Medium.ttf");
  for (const std::string& f : files)
  {
    SCOPED_TRACE(f);
    // A null data pointer means the name was not found; otherwise data and size span the
    // resource's bytes.
    const IGraphicsResources::Location loc = IGraphicsResources::Find(f);
    ASSERT_NE(loc.data, nullptr);
    const std::vector<unsigned char> file = ReadFile(std::string(HALVORINE_RESOURCE_DIR) + "/" + f);
    ASSERT_FALSE(file.empty());
    // Each resource must match the file in HALVORINE_RESOURCE_DIR byte for byte.
    EXPECT_EQ(std::vector<unsigned char>(loc.data, loc.data + loc.size), file);
  }
  // Any spelling of the name finds the resource named in capitals.
  EXPECT_NE(IGraphicsResources::Find("background@2X.PNG").data, nullptr);
}

TEST_F(WinResources, TheLoaderAskedForTheFileNameFindsTheDoubleResolutionImage)
{
  InstanceInfo info;
  std::unique_ptr<PluginBaseClass> plug(MakePlug(info));
  IGraphics g(*plug, 700, 470);
  // Asked for "Background.png", the loader returns the double-resolution image. Its width and
  // height are reported in logical units, 700 by 470, with resolution 2.
  const IBitmap background = g.LoadBitmap("Background.png");
  ASSERT_TRUE(background.IsValid());
  EXPECT_EQ(background.W(), 700);
  EXPECT_EQ(background.H(), 470);
  EXPECT_EQ(background.GetResolution(), 2);
  // The 101 frames are stacked in one image; FW and FH give the size of a single frame, 65 by 70.
  const IBitmap knob = g.LoadBitmap("BDKnob.png", 101);
  EXPECT_EQ(knob.FW(), 65);
  EXPECT_EQ(knob.FH(), 70);

  ASSERT_TRUE(g.LoadFont("Poppins-Medium", "Poppins-Medium.ttf"));
  const unsigned char* data = nullptr;
  size_t size = 0;
  std::string family;
  // GetFontData reports the bytes loaded and the family name. The size must equal the file's size,
  // and the family must start with "Poppins".
  ASSERT_TRUE(IGraphicsFonts::GetFontData("Poppins-Medium", data, size, family));
  EXPECT_EQ(size, ReadFile(std::string(HALVORINE_RESOURCE_DIR) + "/Poppins-Medium.ttf").size());
  EXPECT_EQ(family.rfind("Poppins", 0), 0u) << family;
}

TEST_F(WinResources, AMissingImageGivesTheMessageAndAPlaceholder)
{
  InstanceInfo info;
  std::unique_ptr<PluginBaseClass> plug(MakePlug(info));
  IGraphics g(*plug, 100, 100);
  ::testing::internal::CaptureStderr();
  const IBitmap missing = g.LoadBitmap("Missing.png", 2);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(missing.IsValid());
  EXPECT_NE(message.find("Halvorine: image \"Missing.png\" (or \"Missing@2x.png\") not found"), std::string::npos)
    << message;
  // The control still draws: a placeholder where the image would be.
  g.AttachControl(new IBitmapControl(10.f, 10.f, missing));
  const std::string png = "missing-placeholder.png";
  // Drawing to PNG must still succeed with the invalid bitmap attached. The file is removed
  // afterwards.
  EXPECT_TRUE(g.DrawToPNG(png.c_str()));
  std::remove(png.c_str());
}

TEST(WinTimer, FiresOnTheCreatingThreadThroughItsMessageLoopOnly)
{
  std::atomic<int> fired{0};
  std::atomic<bool> otherThread{false};
  const DWORD self = GetCurrentThreadId();
  std::unique_ptr<Timer> timer = Timer::Create(
    [&](Timer&) {
      ++fired;
      if (GetCurrentThreadId() != self) otherThread = true;
    },
    20);
  // The queue's ticks leave it to its Windows timer.
  TimerQueue::Tick(0.0);
  // Ticking the queue, even a full second ahead, must fire nothing; only the message loop run by
  // Pump may.
  TimerQueue::Tick(1000.0);
  EXPECT_EQ(fired.load(), 0);
  // At a 20 ms period, 400 ms gives about 20 calls. The check allows 5 to 22.
  Pump(400);
  // About 20 in 400 ms; Wine under load may deliver fewer, never many more.
  EXPECT_GE(fired.load(), 5);
  EXPECT_LE(fired.load(), 22);
  EXPECT_FALSE(otherThread.load());
  const int before = fired.load();
  // After destruction, another 100 ms of pumping must add no calls.
  timer.reset();
  Pump(100);
  EXPECT_EQ(fired.load(), before);
}

TEST(WinTimer, ATimerDestroyedOnAnotherThreadStopsFiring)
{
  std::atomic<int> fired{0};
  std::unique_ptr<Timer> timer = Timer::Create([&](Timer&) { ++fired; }, 20);
  Pump(100);
  ASSERT_GT(fired.load(), 0);
  // The timer is destroyed on another thread, which is joined before the pumping resumes, so the
  // destruction is complete when firing is checked.
  std::thread([&] { timer.reset(); }).join();
  const int before = fired.load();
  Pump(150);
  EXPECT_EQ(fired.load(), before);
}

TEST(WinTimer, ThePlugInsIdleTimerRunsEvery20Ms)
{
  InstanceInfo info;
  std::unique_ptr<PluginBaseClass> plug(MakePlug(info));
  ASSERT_NE(plug->GetTimer(), nullptr);
  EXPECT_EQ(plug->GetTimer()->PeriodMs(), 20u);
}

// --- the editor window ---------------------------------------------------------

class WinEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetWinModuleHandle(GetModuleHandleW(nullptr));
    // The recorder is set before the plug-in is made and is passed in as the host callback, so
    // every host call, including those during setup, is recorded.
    SetHostRecorder(&mHost);
    InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(&RecordingHostCallback);
    mPlug = MakePlug(info);
    // The lambda captures the address of mProbe rather than this. Each run of the layout stores
    // the new probe there.
    ProbeControl** probe = &mProbe;
    mPlug->mLayoutFunc = [probe](IGraphics* g) {
      g->AttachBackground("Background.png");
      g->LoadFont("Poppins-Medium", "Poppins-Medium.ttf");
      g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);
      // The drag test fetches the slider as control 2, so the order of these attachments matters.
      g->AttachControl(new IBSwitchControl(kSwitchR.L, kSwitchR.T, g->LoadBitmap("Btn.png", 2), kBypassParam));
      g->AttachControl(new IBSliderControl(kSliderX, kSliderY, 130.f, g->LoadBitmap("Slider.png"),
                                           g->LoadBitmap("SliderBkg.png"), kDrive1Param, EDirection::Horizontal, 1.0));
      *probe = static_cast<ProbeControl*>(g->AttachControl(new ProbeControl(kProbeR, kReleaseParam)));
      // These limits are the ones the resizer test runs into: 0.67 when shrinking and 1.5 when
      // growing.
      g->SetScaleConstraints(0.67f, 1.5f);
    };
  }

  void TearDown() override
  {
    // The editor is closed before effClose deletes the instance. The recorder is cleared only
    // after both, so the host calls made while closing still have somewhere to go.
    if (mPlug)
    {
      Dispatch(effEditClose);
      Dispatch(effClose); // deletes the instance
    }
    SetHostRecorder(nullptr);
    // This lets messages left over from the closed window be dispatched before the next test.
    Pump(20);
  }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
  {
    AEffect* e = mPlug->GetAEffect();
    return e->dispatcher(e, opcode, index, value, ptr, 0.f);
  }

  void Open()
  {
    // The host window is passed as the parent. A successful open returns 1.
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    ASSERT_NE(Editor(), nullptr);
    // The pump lets the new window paint before the test acts on it.
    Pump(100);
  }

  // This is null when no UI exists, as after effEditClose.
  HWND Editor() { return mPlug->GetUI() ? static_cast<HWND>(mPlug->GetUI()->GetWindow()) : nullptr; }
  IGraphicsWin* Graphics() { return dynamic_cast<IGraphicsWin*>(mPlug->GetUI()); }

  // A logical point of the editor on the screen.
  POINT At(float x, float y)
  {
    const float s = mPlug->GetUI()->GetDrawScale();
    return ToScreen(Editor(), static_cast<int>(std::lround(x * s)), static_cast<int>(std::lround(y * s)));
  }

  float Param(int idx) { return mPlug->GetAEffect()->getParameter(mPlug->GetAEffect(), idx); }

  void ClientSize(HWND w, int& width, int& height)
  {
    // GetClientRect puts left and top at 0, so right and bottom are the width and height.
    RECT r{};
    GetClientRect(w, &r);
    width = r.right;
    height = r.bottom;
  }

  HostRecorder mHost;
  IPlugVST2* mPlug = nullptr;
  ProbeControl* mProbe = nullptr;
};

TEST_F(WinEditor, OpensAsAChildOfTheHostsWindowAndShowsTheSurfacesPicture)
{
  Open();
  EXPECT_EQ(GetParent(Editor()), HostWindow());
  EXPECT_TRUE(GetWindowLongW(Editor(), GWL_STYLE) & WS_CHILD);
  int w = 0, h = 0;
  ClientSize(Editor(), w, h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 470);
  ERect* rect = nullptr;
  // effEditGetRect stores a pointer to the plug-in's ERect in rect.
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, 700);
  EXPECT_EQ(rect->bottom - rect->top, 470);
  // Redrawn on a timer at the surface's 60 frames per second.
  EXPECT_EQ(Graphics()->FPS(), 60);
  EXPECT_EQ(Graphics()->RedrawPeriodMs(), 16u);

  // What is on screen is the surface's own picture, copied.
  Pump(100);
  int sw = 0, sh = 0;
  const std::vector<uint32_t> screen = CaptureClient(Editor(), sw, sh);
  cairo_surface_t* surface = Graphics()->GetBackingSurface();
  // The surface is flushed so its data holds every pending drawing before it is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int differing = 0;
  // Every 7th pixel in each direction is sampled with zero tolerance. The surface pixel is masked
  // to its low 24 bits, dropping alpha, to match the 0xRRGGBB capture.
  for (int y = 1; y < sh; y += 7)
    for (int x = 1; x < sw; x += 7)
    {
      const uint32_t surfacePixel = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
      differing += !Near(screen[static_cast<size_t>(y) * sw + x], surfacePixel & 0xFFFFFFu, 0);
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(WinEditor, AClickOnASwitchChangesItsParameterInOneGesture)
{
  Open();
  // The host calls made while opening are dropped, so only the click's calls are counted.
  mHost.Clear();
  const POINT p = At(kSwitchR.MW(), kSwitchR.MH());
  Click(p.x, p.y);
  EXPECT_EQ(Param(kBypassParam), 1.f);
  const std::vector<HostCall> automate = mHost.Calls(audioMasterAutomate);
  // A single click must give exactly one automate call for the bypass index, inside one begin/end
  // edit pair.
  ASSERT_EQ(automate.size(), 1u);
  EXPECT_EQ(automate[0].index, kBypassParam);
  EXPECT_EQ(mHost.Calls(audioMasterBeginEdit).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterEndEdit).size(), 1u);
}

TEST_F(WinEditor, ADragOnASliderMovesItsParameter)
{
  Open();
  const float before = Param(kDrive1Param);
  mHost.Clear();
  // From the handle at its default position, 40 pixels to the right.
  auto* slider = static_cast<IBSliderControl*>(mPlug->GetUI()->GetControl(2));
  const IRECT handle = slider->GetHandleBounds();
  // The 40 logical pixels pass through At, so the drag covers the same logical distance at any
  // scale.
  const POINT p0 = At(handle.MW(), handle.MH()), p1 = At(handle.MW() + 40.f, handle.MH());
  Drag(p0.x, p0.y, p1.x, p1.y);
  EXPECT_GT(Param(kDrive1Param), before);
  EXPECT_FALSE(mHost.Calls(audioMasterAutomate).empty());
  EXPECT_EQ(mHost.Calls(audioMasterBeginEdit).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterEndEdit).size(), 1u);
}

TEST_F(WinEditor, PressDragWheelAndModifiersReachTheControl)
{
  Open();
  const POINT c = At(kProbeR.MW(), kProbeR.MH());
  // The drag is made in 6 moves. At the opening scale of 1, its 12 and -30 screen pixels equal the
  // logical deltas the probe sums.
  Drag(c.x, c.y, c.x + 12, c.y - 30, 6);
  EXPECT_EQ(mProbe->mPresses, 1);
  EXPECT_FLOAT_EQ(mProbe->mDragX, 12.f);
  EXPECT_FLOAT_EQ(mProbe->mDragY, -30.f);
  EXPECT_TRUE(mProbe->mLastMod.L);

  // Each case pairs a virtual key with a pointer to the IMouseMod flag it must set, so each
  // modifier is checked alone.
  struct Case
  {
    WORD vk;
    bool IMouseMod::*flag;
  };
  for (const Case& k : {Case{VK_SHIFT, &IMouseMod::S}, Case{VK_CONTROL, &IMouseMod::C}, Case{VK_MENU, &IMouseMod::A}})
  {
    SCOPED_TRACE(k.vk);
    // The pointer is in place before the key goes down: under Wine a pointer
    // move may resynchronise the modifiers with the X server's keyboard.
    MoveTo(c.x, c.y);
    // Waiting out the double-click time makes each click count as a press, which the mPresses
    // check relies on.
    AwayFromDoubleClick();
    const int presses = mProbe->mPresses;
    KeyDown(k.vk);
    ClickHere();
    KeyUp(k.vk);
    ASSERT_EQ(mProbe->mPresses, presses + 1);
    EXPECT_TRUE(mProbe->mLastMod.*k.flag);
  }
  AwayFromDoubleClick();
  // A final click with no keys held checks that no modifier stayed set.
  Click(c.x, c.y);
  EXPECT_FALSE(mProbe->mLastMod.S || mProbe->mLastMod.C || mProbe->mLastMod.A);

  Wheel(c.x, c.y, 2);
  Wheel(c.x, c.y, -1);
  EXPECT_FLOAT_EQ(mProbe->mWheel, 1.f);
}

TEST_F(WinEditor, ADoubleClickOpensANativeFieldAtTheWindowsSizeAndEnterAppliesTheValue)
{
  Open();
  const POINT c = At(kProbeR.MW(), kProbeR.MH());
  DoubleClick(c.x, c.y);
  ASSERT_EQ(mProbe->mDoubleClicks, 1);
  ASSERT_TRUE(mPlug->GetUI()->IsTextEntryOpen());
  // The field's window must be a child of the editor, of the Edit class, and hold the focus.
  HWND edit = static_cast<HWND>(Graphics()->GetTextEntryWindow());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), Editor());
  wchar_t cls[16] = {};
  GetClassNameW(edit, cls, 16);
  EXPECT_EQ(std::wstring(cls), L"Edit");
  EXPECT_EQ(GetFocus(), edit);

  // 4/3 of 40 x 16, centred on the control.
  const IRECT field = mPlug->GetUI()->GetTextEntryRECT();
  EXPECT_NEAR(field.W(), 40.f * 4.f / 3.f, 1e-4);
  EXPECT_NEAR(field.H(), 16.f * 4.f / 3.f, 1e-4);
  EXPECT_NEAR(field.MW(), kProbeR.MW(), 1e-4);
  EXPECT_NEAR(field.MH(), kProbeR.MH(), 1e-4);
  RECT er{};
  GetWindowRect(edit, &er);
  // The field's edges must match At of the logical field corners within one pixel horizontally.
  // Vertically, the window only has to lie inside them.
  const POINT fieldL = At(field.L, field.T), fieldR = At(field.R, field.B);
  EXPECT_NEAR(er.left, fieldL.x, 1);
  EXPECT_NEAR(er.right, fieldR.x, 1);
  EXPECT_GE(er.top, fieldL.y - 1);
  EXPECT_LE(er.bottom, fieldR.y + 1);
  // The text style's size times 1.25, in pixels; the control keeps 17.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -21); // -(17 x 1.25) rounded
  EXPECT_EQ(std::wstring(lf.lfFaceName).rfind(L"Poppins", 0), 0u);
  // GDI has the font from the resources: the field really draws in it.
  HDC dc = GetDC(edit);
  // GetTextFaceW reports the face GDI actually selected, so a substituted font would show a
  // different name.
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[64] = {};
  GetTextFaceW(dc, 64, face);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  EXPECT_EQ(std::wstring(face).rfind(L"Poppins", 0), 0u);
  EXPECT_FLOAT_EQ(mProbe->GetText().mSize, 17.f);
  // The display text without its label, all selected.
  std::string display;
  mPlug->GetParam(kReleaseParam)->GetDisplay(display, false);
  char text[32] = {};
  GetWindowTextA(edit, text, 32);
  EXPECT_EQ(std::string(text), display);
  DWORD selStart = 0, selEnd = 0;
  // EM_GETSEL writes the selection's start and end, which must span the whole display text.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  EXPECT_EQ(selStart, 0u);
  EXPECT_EQ(selEnd, display.size());

  mHost.Clear();
  TypeText("42.5");
  TypeKey(VK_RETURN);
  // The pump gives the field time to close and the value time to reach the parameter. The
  // parameter must then read 42.5 itself.
  Pump(60);
  EXPECT_FALSE(mPlug->GetUI()->IsTextEntryOpen());
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_NEAR(mPlug->GetParam(kReleaseParam)->Value(), 42.5, 1e-9);
  ASSERT_EQ(mHost.Calls(audioMasterAutomate).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterBeginEdit).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterEndEdit).size(), 1u);

  // Escape leaves the value as it was.
  AwayFromDoubleClick();
  DoubleClick(c.x, c.y);
  ASSERT_TRUE(mPlug->GetUI()->IsTextEntryOpen());
  TypeText("7");
  TypeKey(VK_ESCAPE);
  Pump(60);
  EXPECT_FALSE(mPlug->GetUI()->IsTextEntryOpen());
  EXPECT_NEAR(mPlug->GetParam(kReleaseParam)->Value(), 42.5, 1e-9);
}

TEST_F(WinEditor, TheCornerResizerStopsAtItsLimitsAndTheHostIsAskedForTheSize)
{
  Open();
  mHost.Clear();
  // This aims 5 logical pixels inside the bottom-right corner, where the resizer sits.
  const POINT corner = At(700.f - 5.f, 470.f - 5.f);
  // The drag goes far past the limit, so the scale clamps at 1.5. The host is then asked for 700 ×
  // 1.5 = 1050 by 470 × 1.5 = 705 through audioMasterSizeWindow, with the width in index and the
  // height in value.
  Drag(corner.x, corner.y, corner.x + 600, corner.y + 600, 10);
  EXPECT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), 1.5f);
  const std::vector<HostCall> sizes = mHost.Calls(audioMasterSizeWindow);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().index, 1050);
  EXPECT_EQ(sizes.back().value, 705);
  int w = 0, h = 0;
  ClientSize(Editor(), w, h);
  EXPECT_EQ(w, 1050);
  EXPECT_EQ(h, 705);

  // At now uses scale 1.5, so the grab point is client (1043, 698). Dragging towards screen (5, 5)
  // clamps at 0.67, giving lround(469) = 469 by lround(314.9) = 315.
  const POINT grown = At(700.f - 5.f, 470.f - 5.f);
  Drag(grown.x, grown.y, 5, 5, 10);
  EXPECT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), 0.67f);
  ClientSize(Editor(), w, h);
  EXPECT_EQ(w, static_cast<int>(std::lround(700 * 0.67f)));
  EXPECT_EQ(h, static_cast<int>(std::lround(470 * 0.67f)));
  EXPECT_EQ(mHost.Calls(audioMasterSizeWindow).back().index, w);
  EXPECT_EQ(mHost.Calls(audioMasterSizeWindow).back().value, h);
}

TEST_F(WinEditor, CloseTearsTheWindowDownAndReopenKeepsTheScale)
{
  Open();
  const POINT corner = At(700.f - 5.f, 470.f - 5.f);
  Drag(corner.x, corner.y, corner.x + 600, corner.y + 600, 10);
  ASSERT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), 1.5f);
  HWND first = Editor();
  // Closing must return 1, clear the UI, destroy the window and leave the host window with no
  // child.
  ASSERT_EQ(Dispatch(effEditClose), 1);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(GetWindow(HostWindow(), GW_CHILD), nullptr);

  Open();
  // The scale reached before closing carries over to the new window, at 1050 by 705.
  EXPECT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), 1.5f);
  int w = 0, h = 0;
  ClientSize(Editor(), w, h);
  EXPECT_EQ(w, 1050);
  EXPECT_EQ(h, 705);
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, 1050);
  // The reopened window works as the first did.
  const POINT p = At(kSwitchR.MW(), kSwitchR.MH());
  Click(p.x, p.y);
  EXPECT_EQ(Param(kBypassParam), 1.f);
}

TEST_F(WinEditor, AHostThatDestroysItsWindowFirstLeavesNothingBehind)
{
  // This STATIC child stands in for a host's own container, which the test destroys on its own.
  HWND container = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, HostWindow(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, container), 1);
  HWND editor = Editor();
  Pump(50);
  // A field open at that moment goes with it.
  const POINT c = At(kProbeR.MW(), kProbeR.MH());
  DoubleClick(c.x, c.y);
  ASSERT_TRUE(mPlug->GetUI()->IsTextEntryOpen());
  // Destroying the container takes the editor and its open field with it. effEditClose must still
  // return 1 afterwards and clear the UI.
  DestroyWindow(container);
  EXPECT_FALSE(IsWindow(editor));
  Pump(50);
  EXPECT_EQ(Dispatch(effEditClose), 1);
  EXPECT_EQ(mPlug->GetUI(), nullptr);
  // And the editor opens again in another window.
  Open();
  EXPECT_EQ(GetParent(Editor()), HostWindow());
}
} // namespace
