// The editor window on X11, driven by real pointer and key events (xdotool
// under a private Xvfb): what the controls and the host are told.

#include <algorithm>

#include "X11WindowFixture.h"

namespace
{
// Records the events the surface routes to it; fills itself in a colour that
// flips with every press, so redraws can be seen on screen.
class ProbeControl : public IControl
{
public:
  // Only a reference to the log is kept; the fixture owns it and must outlive the control.
  explicit ProbeControl(const IRECT& r, std::vector<std::string>& log) : IControl(r), mLog(log) {}

  void OnMouseDown(float, float, const IMouseMod& mod) override
  {
    mLog.push_back("down" + Mods(mod));
    // Each press flips the colour and marks the control dirty, so the next redraw shows the
    // change.
    mFlipped = !mFlipped;
    SetDirty(false);
  }
  void OnMouseUp(float, float, const IMouseMod& mod) override { mLog.push_back("up" + Mods(mod)); }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) override
  {
    // Deltas are truncated to int, so a move of 12 right and 7 up logs "drag 12,-7".
    mLog.push_back("drag " + std::to_string(int(dX)) + "," + std::to_string(int(dY)) + Mods(mod));
  }
  void OnMouseDblClick(float, float, const IMouseMod& mod) override { mLog.push_back("dbl" + Mods(mod)); }
  void OnMouseWheel(float, float, const IMouseMod& mod, float d) override
  {
    // Only the sign of the wheel delta is logged, so the scroll amount does not matter.
    mLog.push_back(std::string("wheel ") + (d > 0 ? "+" : "-") + Mods(mod));
  }
  bool OnKeyDown(float, float, const IKeyPress& key) override
  {
    mLog.push_back("key " + std::to_string(key.VK) + " '" + key.utf8 + "'");
    // Returning true reports the key as handled by this control.
    return true;
  }
  void Draw(IGraphics& g) override { g.FillRect(mFlipped ? kOn : kOff, GetRECT()); }

  // Flags are appended in the fixed order L R S C A, so a shift-click logs "down L S" whatever
  // order the events arrived in.
  static std::string Mods(const IMouseMod& m)
  {
    std::string s;
    if (m.L) s += " L";
    if (m.R) s += " R";
    if (m.S) s += " S";
    if (m.C) s += " C";
    if (m.A) s += " A";
    return s;
  }

  // Read back from the screen in the redraw test as 0xRRGGBB: kOff is 0x283C50, kOn is 0xE67814.
  static constexpr IColor kOff{255, 40, 60, 80};
  static constexpr IColor kOn{255, 230, 120, 20};

private:
  std::vector<std::string>& mLog;
  bool mFlipped = false;
};

// A parameter field that opens the typed entry on a double click.
class EntryControl : public IControl
{
public:
  EntryControl(const IRECT& r, int paramIdx) : IControl(r, paramIdx) { DisablePrompt(false); }
  // A double click opens the typed entry for the bound parameter; the entry test relies on this.
  void OnMouseDblClick(float, float, const IMouseMod&) override { PromptUserInput(0); }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 90, 90, 90), GetRECT()); }
};

// Text in a font that could not be loaded, over a dark field.
class LabelControl : public IControl
{
public:
  LabelControl(const IRECT& r, const char* font) : IControl(r) { SetText(IText(16.f, COLOR_WHITE, font)); }
  void Draw(IGraphics& g) override
  {
    g.FillRect(IColor(255, 0, 0, 0), GetRECT());
    // Wide glyphs, so the fallback face leaves enough light pixels to count.
    g.DrawText(GetText(), "MMMM", GetRECT());
  }
};

// Layout (logical pixels of the 320 x 200 editor).
const IRECT kSwitchR(10, 10, 28, 28); // SmallBtn: 18 x 18
// Centre (92.5, 45), which At turns into "92 45".
const IRECT kKnobR(60, 10, 125, 80);  // Knob: 65 x 70
const IRECT kProbeR(150, 10, 300, 90);
const IRECT kEntryR(10, 120, 110, 140);
// Empty surface where an image fails to load; the placeholder test samples across this rect.
const IRECT kMissingR(150, 120, 200, 170);
const IRECT kLabelR(210, 120, 290, 150);

// Gives the centre of a rect plus an offset, truncated, as "x y" words for xdotool; At(kProbeR,
// 12, -7) is "237 43".
std::string At(const IRECT& r, float dx = 0.f, float dy = 0.f)
{
  return std::to_string(int(r.MW() + dx)) + " " + std::to_string(int(r.MH() + dy));
}
} // namespace

class X11WindowTest : public X11WindowFixture
{
protected:
  void SetUp() override
  {
    X11WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    mDelegate = std::make_unique<RecordingDelegate>();
    // Counts each run of the layout, so tests can tell a rescale, which keeps it at 1, from a
    // reopen, which makes it 2.
    mDelegate->mLayoutFunc = [this](IGraphics* g) {
      ++mLayouts;
      g->AttachControl(
        new IBSwitchControl(kSwitchR.L, kSwitchR.T, g->LoadBitmap("SmallBtn.png", 2), RecordingDelegate::kSwitch));
      g->AttachControl(new IBKnobControl(kKnobR.L, kKnobR.T, g->LoadBitmap("Knob.png", 100), RecordingDelegate::kKnob));
      g->AttachControl(new ProbeControl(kProbeR, mProbeLog));
      g->AttachControl(new EntryControl(kEntryR, RecordingDelegate::kEntry));
      g->AttachControl(new IBitmapControl(kMissingR, g->LoadBitmap("NoSuchImage.png", 1)));
      // Neither file exists; both loads must fail and report through stderr, which SetUp captures.
      g->LoadFont("Missing", "NoSuchFont.ttf");
      g->AttachControl(new LabelControl(kLabelR, "Missing"));
      g->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, COLOR_LIGHT_GRAY, 17.f);
      g->SetScaleConstraints(0.67f, 1.5f);
    };
    // Capture spans only the opening, where images and fonts load, so mStderr holds just those
    // messages.
    testing::internal::CaptureStderr();
    OpenEditor();
    mStderr = testing::internal::GetCapturedStderr();
  }

  std::vector<std::string> mProbeLog;
  std::string mStderr;
  int mLayouts = 0;
};

TEST_F(X11WindowTest, EditorIsAChildOfTheHostWindowAtItsSize)
{
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  // The parent returned for the editor's own window must be the host window made by the fixture.
  ASSERT_TRUE(XQueryTree(mHost, mGraphics->GetXWindow(), &root, &parent, &children, &n));
  if (children) XFree(children);
  EXPECT_EQ(parent, mParent);
  int w = 0, h = 0;
  WindowSize(w, h);
  // The delegate reports a 320 x 200 editor, and at scale 1 the window is exactly that.
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(mLayouts, 1);
}

TEST_F(X11WindowTest, ClickOnSwitchTogglesItsParameterInsideOneGesture)
{
  Xdo("mousemove --window W " + At(kSwitchR) + " click 1");
  EXPECT_EQ(mDelegate->mLog, (std::vector<std::string>{"begin 0", "set 0", "end 0"}));
  EXPECT_EQ(mDelegate->GetParam(RecordingDelegate::kSwitch)->Int(), 1);

  mDelegate->mLog.clear();
  // No mousemove: the pointer is still over the switch, so this second click turns it back to 0
  // within its own gesture.
  Xdo("click 1");
  EXPECT_EQ(mDelegate->mLog, (std::vector<std::string>{"begin 0", "set 0", "end 0"}));
  EXPECT_EQ(mDelegate->GetParam(RecordingDelegate::kSwitch)->Int(), 0);
}

TEST_F(X11WindowTest, DragOnKnobMovesItsValueByTheDistance)
{
  IControl* pKnob = mGraphics->GetMouseControl(kKnobR.MW(), kKnobR.MH());
  ASSERT_NE(pKnob, nullptr);
  const double before = pKnob->GetValue();
  // 35 px up on a 70-px knob at gearing 4: one eighth of the range.
  Xdo("mousemove --window W " + At(kKnobR) + " mousedown 1 mousemove --window W " + At(kKnobR, 0, -10) +
      " mousemove --window W " + At(kKnobR, 0, -35) + " mouseup 1");
  // 35 / 70 / 4 = 0.125 of the normalized range.
  EXPECT_NEAR(pKnob->GetValue() - before, 35.0 / 70.0 / 4.0, 1e-6);
  EXPECT_DOUBLE_EQ(mDelegate->GetParam(RecordingDelegate::kKnob)->GetNormalized(), pKnob->GetValue());

  const auto& log = mDelegate->mLog;
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "begin 1");
  EXPECT_EQ(log.back(), "end 1");
  // All entries between the first and the last must be "set 1", so their count is the log size
  // minus the begin and end.
  EXPECT_EQ(std::count(log.begin(), log.end(), "set 1"), static_cast<long>(log.size() - 2));
}

TEST_F(X11WindowTest, ButtonsWheelAndModifiersReachTheControlUnderThePointer)
{
  struct Case
  {
    const char* xdo;
    const char* expected;
  };
  const Case cases[] = {
    {"click 1", "down L"},
    {"click 3", "down R"},
    {"keydown shift click 1 keyup shift", "down L S"},
    {"keydown ctrl click 1 keyup ctrl", "down L C"},
    {"keydown alt click 1 keyup alt", "down L A"},
    {"click 4", "wheel +"},
    {"click 5", "wheel -"},
    {"keydown shift click 4 keyup shift", "wheel + S"},
  };
  // The pointer is placed once; every case then presses where it already is.
  Xdo("mousemove --window W " + At(kProbeR));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.xdo);
    mProbeLog.clear();
    // Presses far enough apart never pair into a double click.
    mLoop.RunFor(mGraphics->GetDoubleClickTimeMs() + 50);
    Xdo(c.xdo);
    ASSERT_FALSE(mProbeLog.empty());
    // Only the first entry is checked, since a click also logs its release.
    EXPECT_EQ(mProbeLog.front(), c.expected);
  }
}

TEST_F(X11WindowTest, DragReportsRelativeMovementWithTheButtonHeld)
{
  Xdo("mousemove --window W " + At(kProbeR) + " mousedown 1 mousemove --window W " + At(kProbeR, 12, -7) +
      " mouseup 1");
  // One move with the button held gives exactly one drag, carrying the whole offset.
  EXPECT_EQ(mProbeLog, (std::vector<std::string>{"down L", "drag 12,-7 L", "up L"}));
}

TEST_F(X11WindowTest, SecondPressWithinTheDoubleClickTimeIsADoubleClick)
{
  // The second press, 60 ms after the first, is reported as "dbl" in place of a second down, and
  // no second up follows.
  Xdo("mousemove --window W " + At(kProbeR) + " click --repeat 2 --delay 60 1");
  EXPECT_EQ(mProbeLog, (std::vector<std::string>{"down L", "up L", "dbl L"}));

  mProbeLog.clear();
  mLoop.RunFor(mGraphics->GetDoubleClickTimeMs() + 50);
  // 150 ms beyond the double-click time, so the two presses stay separate clicks.
  const int slow = mGraphics->GetDoubleClickTimeMs() + 150;
  Xdo("click --repeat 2 --delay " + std::to_string(slow) + " 1");
  EXPECT_EQ(mProbeLog, (std::vector<std::string>{"down L", "up L", "down L", "up L"}));
}

TEST_F(X11WindowTest, KeysReachTheControlUnderThePointer)
{
  Xdo("mousemove --window W " + At(kProbeR) + " click 1");
  // Focus is given to the editor directly, so the keys xdotool sends reach its window.
  XSetInputFocus(mHost, mGraphics->GetXWindow(), RevertToParent, CurrentTime);
  XSync(mHost, False);
  mProbeLog.clear();
  Xdo("key --window W a Return Escape BackSpace");
  // The letter arrives with VK 0 and its text; Return, Escape and BackSpace arrive as 13, 27 and 8
  // with empty text.
  EXPECT_EQ(mProbeLog, (std::vector<std::string>{"key 0 'a'", "key 13 ''", "key 27 ''", "key 8 ''"}));
}

TEST_F(X11WindowTest, TypedEntryTakesCharactersBackspaceEnterAndEscape)
{
  auto* pEntry = mDelegate->GetParam(RecordingDelegate::kEntry);
  Xdo("mousemove --window W " + At(kEntryR) + " click --repeat 2 --delay 60 1");
  ASSERT_TRUE(mGraphics->IsTextEntryOpen());
  Xdo("type 7.5");
  Xdo("key BackSpace");
  Xdo("type 2");
  // "7.5", one BackSpace, then "2" leaves "7.2".
  EXPECT_EQ(mGraphics->GetTextEntryString(), "7.2");
  mDelegate->mLog.clear();
  Xdo("key Return");
  EXPECT_FALSE(mGraphics->IsTextEntryOpen());
  // Return commits the text: 7.2 lies inside -10..10, and the host sees one begin, set, end
  // gesture on parameter 2.
  EXPECT_NEAR(pEntry->Value(), 7.2, 1e-9);
  EXPECT_EQ(mDelegate->mLog, (std::vector<std::string>{"begin 2", "set 2", "end 2"}));

  // Waits out the double-click time, so the next double click is not paired with the earlier
  // presses.
  mLoop.RunFor(mGraphics->GetDoubleClickTimeMs() + 50);
  Xdo("click --repeat 2 --delay 60 1");
  ASSERT_TRUE(mGraphics->IsTextEntryOpen());
  Xdo("type 9");
  Xdo("key Escape");
  EXPECT_FALSE(mGraphics->IsTextEntryOpen());
  // Escape closes the entry without applying the typed "9", so the value stays 7.2.
  EXPECT_NEAR(pEntry->Value(), 7.2, 1e-9);
}

TEST_F(X11WindowTest, RedrawShowsAChangedControlOnScreen)
{
  const int x = int(kProbeR.MW()), y = int(kProbeR.MH());
  // Packs the 8-bit channels into 0xRRGGBB, the form ScreenPixel returns.
  auto rgb = [](const IColor& c) { return (unsigned long)((c.R << 16) | (c.G << 8) | c.B); };
  EXPECT_EQ(ScreenPixel(x, y), rgb(ProbeControl::kOff));
  Xdo("mousemove --window W " + At(kProbeR) + " click 1");
  EXPECT_EQ(ScreenPixel(x, y), rgb(ProbeControl::kOn));
}

TEST_F(X11WindowTest, MissingImageAndFontAreReportedAndDrawnPlainly)
{
  EXPECT_NE(mStderr.find("NoSuchImage"), std::string::npos) << mStderr;
  EXPECT_NE(mStderr.find("NoSuchFont"), std::string::npos) << mStderr;
  // A placeholder where the image would be: not the empty surface.
  const unsigned long bg = ScreenPixel(310, 150);
  bool drawn = false;
  // Samples the row through the image rect's centre every 3 px, 2 px in from each side; any pixel
  // that differs from the bare surface counts as drawn.
  for (int x = int(kMissingR.L) + 2; x < int(kMissingR.R) - 2; x += 3)
    drawn = drawn || ScreenPixel(x, int(kMissingR.MH())) != bg;
  EXPECT_TRUE(drawn);
  // The text still shows, in a default face: light pixels on the dark field.
  int light = 0;
  for (int y = int(kLabelR.T); y < int(kLabelR.B); ++y)
    for (int x = int(kLabelR.L); x < int(kLabelR.R); x += 2) light += (ScreenPixel(x, y) & 0xFF) > 160;
  EXPECT_GT(light, 10);
}

TEST_F(X11WindowTest, CornerResizerRescalesTheWindowWithinItsLimitsAndTellsTheHost)
{
  // Press inside the 17-px handle, then drag so the pressed point lands 1.25x as far out.
  const float px = 312.f, py = 192.f;
  auto to = [](float x, float y) { return std::to_string(int(x)) + " " + std::to_string(int(y)); };
  // No mouseup: the same drag goes on in the next two Xdo calls.
  Xdo("mousemove --window W " + to(px, py) + " mousedown 1 mousemove --window W " + to(px * 1.25f, py * 1.25f));
  EXPECT_NEAR(mGraphics->GetDrawScale(), 1.25f, 0.01f);
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, mGraphics->WindowWidth());
  EXPECT_EQ(h, mGraphics->WindowHeight());
  EXPECT_NEAR(w, 400, 3);
  ASSERT_FALSE(mDelegate->mResizes.empty());
  EXPECT_EQ(mDelegate->mResizes.back(), std::make_pair(w, h));

  // Far outwards stops at the maximum, far inwards at the minimum.
  Xdo("mousemove --window W 1200 1000");
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 1.5f);
  WindowSize(w, h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 300);
  // Towards the corner the scale clamps at the 0.67 minimum; the width is only compared with
  // WindowWidth, which holds whatever rounding it uses.
  Xdo("mousemove --window W 20 20 mouseup 1");
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), 0.67f);
  WindowSize(w, h);
  EXPECT_EQ(w, mGraphics->WindowWidth());
  EXPECT_EQ(mLayouts, 1); // scaling never lays out again
}

TEST_F(X11WindowTest, SizeAndScaleOfTheLastClosingAreReappliedAtTheNextOpening)
{
  // 390 / 312 and 240 / 192 are both 1.25, so the scale should come out near 1.25; the test
  // asserts only that it is above 1.1.
  Xdo("mousemove --window W 312 192 mousedown 1 mousemove --window W 390 240 mouseup 1");
  const float scale = mGraphics->GetDrawScale();
  ASSERT_GT(scale, 1.1f);
  const int w = mGraphics->WindowWidth(), h = mGraphics->WindowHeight();

  // Removes the loop's fd and timers before closing, so nothing calls into the closed surface.
  CloseEditor();
  EXPECT_EQ(mDelegate->GetUI(), nullptr);
  OpenEditor();
  // Reopening runs the layout again, unlike rescaling, and applies the scale kept from the
  // closing.
  EXPECT_EQ(mLayouts, 2);
  EXPECT_FLOAT_EQ(mGraphics->GetDrawScale(), scale);
  int ww = 0, wh = 0;
  WindowSize(ww, wh);
  EXPECT_EQ(ww, w);
  EXPECT_EQ(wh, h);
  // The controls answer at their scaled positions.
  Xdo("mousemove --window W " + std::to_string(int(kSwitchR.MW() * scale)) + " " +
      std::to_string(int(kSwitchR.MH() * scale)) + " click 1");
  EXPECT_EQ(mDelegate->GetParam(RecordingDelegate::kSwitch)->Int(), 1);
}
