// The knob and the slider under mouse scripts: parameter values, the knob's
// frame, the slider's handle, the value texts and what the host is told.
// The drive knob ("Gain", -10..20 dB, default 0 dB = 1/3) sits at
// (132, 298, 197, 368); the drive trim of channel 1 ("Drive1", -5..5 dB,
// default 0 dB = 1/2) at x = 20, y = 46, its handle at x + 104 v.

#include <cmath>

#include "MouseScript.h"

namespace
{
constexpr float kKnobX = 164.f, kKnobY = 333.f; // middle of the drive knob
constexpr float kSliderY = 54.f;                // middle of the row of channel 1
constexpr float kCap = 28.f;                    // middle of channel 1's handle cap at v = 0 (x + 8)

struct ControlCase
{
  const char* name;
  double before; // set by the host first, in the parameter's unit; NAN: the default
  std::vector<MouseStep> script;
  double after; // the parameter's value afterwards
  double where; // knob: one-based frame; slider: the handle's left edge
  const char* text;
  std::vector<std::string> host;
};

std::string Join(const std::vector<std::string>& v)
{
  std::string s;
  for (const std::string& e : v) s += (s.empty() ? "" : " ") + e;
  return s;
}

class KnobSlider : public MouseScriptFixture
{
protected:
  // A fresh editor for each case; where() reads the knob's frame or the
  // slider's handle.
  template <class Where>
  void RunCase(int paramIdx, bool withLabel, const ControlCase& c, Where where)
  {
    SCOPED_TRACE(c.name);
    Open();
    HostSets(paramIdx, std::isnan(c.before) ? Plug().GetParam(paramIdx)->GetDefault() : c.before);
    ClearHostLog();
    Run(c.script);
    EXPECT_NEAR(Value(paramIdx), c.after, 1e-9);
    EXPECT_NEAR(where(), c.where, 1e-3);
    EXPECT_EQ(Display(paramIdx, withLabel), c.text);
    EXPECT_EQ(Join(HostLog()), Join(c.host));
    EXPECT_FALSE(UI().IsTextEntryOpen());
    EXPECT_EQ(UI().GetCapturedControl(), nullptr);
    EXPECT_FALSE(UI().IsCursorHidden()); // never hidden, not even while dragging
    Close();
  }
};
} // namespace

TEST_F(KnobSlider, KnobMouseScripts)
{
  const double nan = std::nan("");
  const float x = kKnobX, y = kKnobY;
  // clang-format off
  const ControlCase cases[] = {
    {"drag 28 px up: a tenth", nan, {Press(x, y), Move(0, -28), Release()}, 3.0, 44, "3.0 dB",
     {"B1", "P1=0.433", "E1"}},
    {"Shift: ten times finer", nan, {Press(x, y, kShift), Move(0, -28, kShift), Release()}, 0.3, 35, "0.3 dB",
     {"B1", "P1=0.343", "E1"}},
    {"Control: ten times finer", nan, {Press(x, y, kControl), Move(0, -28, kControl), Release()}, 0.3, 35, "0.3 dB",
     {"B1", "P1=0.343", "E1"}},
    {"past the top end, then back: no overshoot kept", nan, {Press(x, y), Move(0, -400), Move(0, 28), Release()},
     17.0, 90, "17.0 dB", {"B1", "P1=1.000", "P1=0.900", "E1"}},
    {"280 px up from the bottom reaches the top", -10.0, {Press(x, y), Move(0, -140), Move(0, -140), Release()}, 20.0,
     100, "20.0 dB", {"B1", "P1=0.500", "P1=1.000", "E1"}},
    {"wheel: 0.01 a unit, sent without an edit gesture", nan, {Point(x, y), Wheel(3)}, 0.9, 37, "0.9 dB",
     {"P1=0.363"}},
    {"wheel with Shift: 0.001 a unit", nan, {Point(x, y), Wheel(3, kShiftOnly)}, 0.09, 34, "0.1 dB", {"P1=0.336"}},
    {"Alt-click and release: the default", 6.0, {Press(x, y, kAlt), Release()}, 0.0, 34, "0.0 dB",
     {"B1", "P1=0.333", "E1"}},
    {"Alt-click and drag: continues from the value before the click", 6.0, {Press(x, y, kAlt), Move(0, -28), Release()},
     9.0, 64, "9.0 dB", {"B1", "P1=0.333", "P1=0.633", "E1"}},
    {"press without moving changes nothing", 6.0, {Press(x, y), Release()}, 6.0, 54, "6.0 dB", {"B1", "E1"}},
    {"press just above the knob misses it", nan, {Press(x, 297.5f), Move(0, -28), Release()}, 0.0, 34, "0.0 dB", {}},
  };
  // clang-format on
  for (const ControlCase& c : cases) RunCase(kGain, true, c, [this] { return double(Knob(kGain)->GetFrame()); });
}

TEST_F(KnobSlider, SliderMouseScripts)
{
  const double nan = std::nan("");
  const float y = kSliderY;
  const float cap = kCap + 52.f; // the cap at the default
  // clang-format off
  const ControlCase cases[] = {
    {"drag 26 px right: a quarter, and the release sends once more", nan, {Press(cap, y), Move(26, 0), Release()}, 2.5,
     98, "2.5", {"B6", "P6=0.750", "P6=0.750", "E6"}},
    {"Shift: ten times finer", nan, {Press(cap, y, kShift), Move(52, 0, kShift), Release()}, 0.5, 77.2, "0.5",
     {"B6", "P6=0.550", "P6=0.550", "E6"}},
    {"Control: ten times finer", nan, {Press(cap, y, kControl), Move(52, 0, kControl), Release()}, 0.5, 77.2, "0.5",
     {"B6", "P6=0.550", "P6=0.550", "E6"}},
    {"past the right end, then back", nan, {Press(cap, y), Move(200, 0), Move(-26, 0), Release()}, 2.5, 98, "2.5",
     {"B6", "P6=1.000", "P6=0.750", "P6=0.750", "E6"}},
    {"104 px from the left end reach the right end", -5.0, {Press(28, y), Move(52, 0), Move(52, 0), Release()}, 5.0, 124,
     "5.0", {"B6", "P6=0.500", "P6=1.000", "P6=1.000", "E6"}},
    {"wheel: 0.01 a unit", nan, {Point(cap, y), Wheel(-5)}, -0.5, 66.8, "-0.5", {"P6=0.450"}},
    {"wheel with Shift: 0.001 a unit", nan, {Point(cap, y), Wheel(-10, kShiftOnly)}, -0.1, 70.96, "-0.1", {"P6=0.490"}},
    {"Alt-click and release: the default", 2.5, {Press(cap + 26, y, kAlt), Release()}, 0.0, 72, "0.0",
     {"B6", "P6=0.500", "P6=0.500", "E6"}},
    {"Alt-click and drag: continues from the default", 2.5, {Press(cap + 26, y, kAlt), Move(26, 0), Release()}, 2.5, 98,
     "2.5", {"B6", "P6=0.500", "P6=0.750", "P6=0.750", "E6"}},
    {"a click sends the unchanged value once, inside the gesture", -1.0, {Press(cap, y), Release()}, -1.0, 61.6, "-1.0",
     {"B6", "P6=0.400", "E6"}},
    {"the handle does not jump to the pointer", nan, {Press(30, y), Release()}, 0.0, 72, "0.0",
     {"B6", "P6=0.500", "E6"}},
    {"a press just left of x + 130 is taken", nan, {Press(149.9f, y), Release()}, 0.0, 72, "0.0",
     {"B6", "P6=0.500", "E6"}},
    {"a press on the drawn track past x + 130 does nothing", nan, {Press(150, y), Move(-26, 0), Release()}, 0.0, 72,
     "0.0", {}},
    {"nor at its very end", nan, {Press(159.5f, y), Move(-26, 0), Release()}, 0.0, 72, "0.0", {}},
  };
  // clang-format on
  for (const ControlCase& c : cases)
    RunCase(kDrive1, false, c, [this] { return double(Slider(kDrive1)->GetHandleBounds().L); });
}

TEST_F(KnobSlider, DefaultsShowTheirFramesHandlesAndTexts)
{
  Open();
  // Ceiling -2 dB on -25..0 is 0.92: frame 92 of 100.
  EXPECT_EQ(Knob(kCeiling)->GetFrame(), 92);
  EXPECT_EQ(Display(kCeiling, true), "-2.0 dB");
  EXPECT_EQ(Display(kRelease, true), "5.0"); // no unit
  EXPECT_EQ(Knob(kOutTrim)->GetFrame(), 51);
  EXPECT_EQ(Knob(kGain)->GetFrame(), 34);
  for (int k = 0; k < kNumChannels; ++k)
  {
    EXPECT_EQ(Slider(kDrive1 + k)->GetHandleBounds(), IRECT(72, 46 + 20 * k, 108, 62 + 20 * k));
    EXPECT_EQ(Slider(kCTrim1 + k)->GetHandleBounds(), IRECT(580, 46 + 20 * k, 616, 62 + 20 * k));
  }
  HostSets(kCTrim5, -10.0);
  EXPECT_EQ(Slider(kCTrim5)->GetHandleBounds().L, 476.f);
  EXPECT_EQ(Display(kCTrim5, false), "-10.0"); // the slider shows no unit
}

// The knob has no hover behaviour: entering and leaving it draws nothing.
// The slider keeps the platform's: one redraw on entering, one on leaving.
TEST_F(KnobSlider, HoverRedrawsTheSliderButNeverTheKnob)
{
  IGraphics& g = Open();
  IKnobControl* knob = Knob(kGain);
  ISliderControl* slider = Slider(kDrive1);
  g.OnMouseOver(kKnobX, kKnobY, IMouseMod());
  EXPECT_FALSE(knob->IsDirty());
  g.OnMouseOver(300, 450, IMouseMod()); // the background
  EXPECT_FALSE(knob->IsDirty());
  g.OnMouseOut();
  EXPECT_FALSE(knob->IsDirty());

  g.OnMouseOver(40, kSliderY, IMouseMod());
  EXPECT_TRUE(slider->IsDirty());
  g.OnFrame();
  g.OnMouseOver(41, kSliderY, IMouseMod());
  EXPECT_FALSE(slider->IsDirty());
  g.OnMouseOver(300, 450, IMouseMod());
  EXPECT_TRUE(slider->IsDirty());
}

// A host value arriving while the mouse holds a control is dropped; one
// arriving otherwise moves it without telling the host anything.
TEST_F(KnobSlider, HostValuesWhileHeldAreDropped)
{
  Open();
  ClearHostLog();
  Down(kKnobX, kKnobY);
  Plug().SendParameterValueFromDelegate(kGain, 0.9, true);
  EXPECT_DOUBLE_EQ(Knob(kGain)->GetValue(), 1.0 / 3.0);
  Up();
  Plug().SendParameterValueFromDelegate(kGain, 0.9, true);
  EXPECT_DOUBLE_EQ(Knob(kGain)->GetValue(), 0.9);
  EXPECT_EQ(Join(HostLog()), "B1 E1");
}
