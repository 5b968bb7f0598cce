// What differs between the builds, run in each: the operating-system rules
// (the VST3 bundle follows the macOS rules, the VST2 library and the AAX
// model the Windows rules) and the VST2 build's one-time parameter push.

#include "EditorFixture.h"
#include "EditorRules.h"

namespace
{
struct Rules
{
  float entryW, entryH, entryTextSize;
  const char* bundleID;
  const char* sharedSubPath;
};

#if defined(HALVORINE_WINDOWS_BUILD)
constexpr Rules kRules{40.f * 4.f / 3.f, 16.f * 4.f / 3.f, static_cast<float>(17.0 * 1.25), "", ""};
#else
constexpr Rules kRules{40.f, 16.f, 17.f, "com.Tessovane.vst3.Halvorine", "Halvorine"};
#endif

#if defined(VST2_API)
constexpr bool kPushesOnce = true;
#else
constexpr bool kPushesOnce = false;
#endif

class EditorRules : public EditorFixture
{
protected:
  void Type(const std::string& text)
  {
    for (char ch : text) UI().OnKeyDown(0, 0, IKeyPress(std::string(1, ch).c_str(), kVK_NONE));
  }
};
} // namespace

TEST_F(EditorRules, SurfaceCarriesTheBuildsResourceLocation)
{
  IGraphics& g = Open();
  EXPECT_STREQ(g.GetBundleID(), kRules.bundleID);
  EXPECT_STREQ(g.GetSharedResourcesSubPath(), kRules.sharedSubPath);
  EXPECT_EQ(g.GetWindowsTextEntry(), kWindowsRules);
  EXPECT_TRUE(g.GetControl(0)->GetRECT() == IRECT(0, 0, 700, 470));
}

TEST_F(EditorRules, DoubleClickOpensTheTypedEntryOfTheRuleSet)
{
  struct Case
  {
    const char* what;
    int paramIdx;
    float x, y;        // where the double click lands
    IRECT drawn;       // the control's drawing rectangle
    const char* shown; // the entry's text: the value without its unit
    const char* typed;
    double after;
  };
  const Case cases[] = {
    {"ceiling knob", kCeiling, 260, 333, {228, 298, 293, 368}, "-2.0", "-6.5", -6.5},
    {"drive trim 4", kDrive4, 80, 114, {20, 106, 160, 122}, "0.0", "-3.5 dB", -3.5},
    {"release knob, over-long text", kRelease, 356, 333, {324, 298, 389, 368}, "5.0", "12.3456789", 12.3456},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    IGraphics& g = Open();
    ClearHostLog();
    IControl* control = ControlFor(c.paramIdx);
    g.OnMouseDblClick(c.x, c.y, IMouseMod(true));
    ASSERT_TRUE(g.IsTextEntryOpen());
    EXPECT_EQ(g.GetCapturedControl(), nullptr);
    const IRECT r = g.GetTextEntryRECT();
    EXPECT_NEAR(r.W(), kRules.entryW, 1e-4);
    EXPECT_NEAR(r.H(), kRules.entryH, 1e-4);
    EXPECT_NEAR(r.MW(), c.drawn.MW(), 1e-4);
    EXPECT_NEAR(r.MH(), c.drawn.MH(), 1e-4);
    EXPECT_EQ(g.GetTextEntryText().mSize, kRules.entryTextSize);
    EXPECT_EQ(g.GetTextEntryText().mVAlign, EVAlign::Middle);
    EXPECT_EQ(g.GetTextEntryText().mTextEntryBGColor, COLOR_WHITE);
    EXPECT_EQ(g.GetTextEntryText().mTextEntryFGColor, COLOR_BLACK);
    EXPECT_EQ(g.GetTextEntryString(), c.shown);
    EXPECT_EQ(control->GetText().mSize, 17.f); // the control's own text keeps its size
    EXPECT_TRUE(HostLog().empty());            // a double click is no press

    Type(c.typed); // at most 7 characters are taken
    EXPECT_LE(g.GetTextEntryString().size(), 7u);
    g.OnKeyDown(0, 0, IKeyPress("", kVK_RETURN));
    EXPECT_FALSE(g.IsTextEntryOpen());
    EXPECT_NEAR(Value(c.paramIdx), c.after, 1e-9);
#if !defined(AAX_API)
    const std::string id = std::to_string(c.paramIdx);
    ASSERT_EQ(HostLog().size(), 3u);
    EXPECT_EQ(HostLog()[0], "B" + id);
    EXPECT_EQ(HostLog()[2], "E" + id);
#endif
    HostSets(c.paramIdx, Plug().GetParam(c.paramIdx)->GetDefault());
    Close();
  }
}

// A VST2 host may set parameters while no editor exists; the VST2 build's
// first tick with an editor shows every parameter's value once, whatever the
// meters flag, and never again in the instance's life.
TEST_F(EditorRules, OneTimeParameterPushInTheVST2BuildOnly)
{
  EXPECT_TRUE(Plug().mSendParamsOnIdle);
  Plug().OnIdle(); // no editor: nothing due is done
  EXPECT_TRUE(Plug().mSendParamsOnIdle);

  Open();
  // Values stored behind the editor's back, as if they arrived unannounced.
  Plug().GetParam(kCeiling)->Set(-10.0);
  Plug().GetParam(kDrive9)->Set(5.0);
  Plug().GetParam(kByp12)->Set(1.0);
  EXPECT_FALSE(Plug().mMetersReady.load());
  Plug().OnIdle();
  EXPECT_EQ(Knob(kCeiling)->GetValue(), kPushesOnce ? 0.6 : 0.92);
  EXPECT_EQ(Slider(kDrive9)->GetValue(), kPushesOnce ? 1.0 : 0.5);
  EXPECT_EQ(ControlFor(kByp12)->GetValue(), kPushesOnce ? 1.0 : 0.0);
  EXPECT_EQ(Plug().mSendParamsOnIdle, !kPushesOnce);

  Plug().GetParam(kCeiling)->Set(-20.0);
  Plug().OnIdle();
  EXPECT_EQ(Knob(kCeiling)->GetValue(), kPushesOnce ? 0.6 : 0.92);

  Close();
  Open(); // a new editor shows the current values (-20 dB); the push stays done
  EXPECT_NEAR(Knob(kCeiling)->GetValue(), 0.2, 1e-12);
  Plug().GetParam(kCeiling)->Set(-5.0);
  Plug().OnIdle();
  EXPECT_NEAR(Knob(kCeiling)->GetValue(), 0.2, 1e-12);
  EXPECT_EQ(Plug().mSendParamsOnIdle, !kPushesOnce);
}
