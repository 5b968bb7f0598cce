// The typed-entry field: where it opens, what it holds, keys, confirm and cancel.

#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"

namespace
{
// A double click on this control opens the typed-entry field for its parameter.
class PromptControl : public TestControl
{
public:
  using TestControl::TestControl;
  void OnMouseDblClick(float, float, const IMouseMod&) override { PromptUserInput(0); }
};

class GraphicsTextEntry : public ::testing::Test
{
protected:
  // mDelegate is declared before mGraphics because the surface takes the delegate in its
  // constructor.
  TestDelegate mDelegate{2};
  IGraphics mGraphics{mDelegate, 700, 470};
  PromptControl* mKnob = nullptr;

  void SetUp() override
  {
    // Parameter 0 runs from -25 to 0 dB, so -2 dB normalises to 23/25. The knob is given that same
    // value, so its shown text and the parameter agree.
    mDelegate.GetParam(0)->InitDouble("Ceiling", -2.0, -25.0, 0.0, 0.1, "dB");
    mDelegate.GetParam(0)->Set(-2.0);
    mKnob =
      static_cast<PromptControl*>(mGraphics.AttachControl(new PromptControl(IRECT(324.f, 298.f, 389.f, 368.f), 0)));
    mKnob->SetValue(mDelegate.GetParam(0)->GetNormalized());
    // Prompting is turned on here because, as NoFieldWhenPromptDisabledOrUnbound shows, a disabled
    // prompt opens no field.
    mKnob->DisablePrompt(false);
  }

  void Type(const char* keys)
  {
    // Each character is sent as a separate key press with its text and virtual key 0. Key sends
    // empty text with only the virtual key.
    for (const char* p = keys; *p; p++)
    {
      const char s[2] = {*p, 0};
      mGraphics.OnKeyDown(0.f, 0.f, IKeyPress(s, 0));
    }
  }
  void Key(int vk) { mGraphics.OnKeyDown(0.f, 0.f, IKeyPress("", vk)); }
};
} // namespace

TEST_F(GraphicsTextEntry, OpensCentredWithTheDisplayTextWithoutLabel)
{
  mGraphics.OnMouseDblClick(350.f, 330.f, IMouseMod(true));
  ASSERT_TRUE(mGraphics.IsTextEntryOpen());
  EXPECT_EQ(mGraphics.GetTextEntryString(), "-2.0");
  // The 40 x 16 field is centred on the knob (324..389 by 298..368), whose centre is (356.5, 333).
  EXPECT_EQ(mGraphics.GetTextEntryRECT(), IRECT(336.5f, 325.f, 376.5f, 341.f));
  EXPECT_EQ(mGraphics.GetTextEntryText().mVAlign, EVAlign::Middle);
  Key(kVK_ESCAPE);

  // With this entry style the field grows by 4/3 in each direction but keeps the same centre.
  mGraphics.SetWindowsTextEntry(true);
  mKnob->PromptUserInput(0);
  const IRECT r = mGraphics.GetTextEntryRECT();
  EXPECT_NEAR(r.W(), 40.0 * 4.0 / 3.0, 1e-4);
  EXPECT_NEAR(r.H(), 16.0 * 4.0 / 3.0, 1e-4);
  EXPECT_NEAR(r.MW(), 356.5, 1e-4);
  EXPECT_NEAR(r.MH(), 333.0, 1e-4);
}

TEST_F(GraphicsTextEntry, NoFieldWhenPromptDisabledOrUnbound)
{
  mKnob->DisablePrompt(true);
  mKnob->PromptUserInput(0);
  EXPECT_FALSE(mGraphics.IsTextEntryOpen());

  auto* pFree = static_cast<PromptControl*>(mGraphics.AttachControl(new PromptControl(IRECT(0.f, 0.f, 10.f, 10.f))));
  pFree->DisablePrompt(false);
  pFree->PromptUserInput(0);
  EXPECT_FALSE(mGraphics.IsTextEntryOpen());
}

TEST_F(GraphicsTextEntry, EnterConfirmsThroughTheParameterInsideOneGesture)
{
  mKnob->PromptUserInput(0);
  Type("-5"); // replaces the selected text
  EXPECT_EQ(mGraphics.GetTextEntryString(), "-5");
  Key(kVK_RETURN);
  EXPECT_FALSE(mGraphics.IsTextEntryOpen());
  // -5 dB normalises to (-5 + 25)/25 = 20/25.
  EXPECT_DOUBLE_EQ(mKnob->GetValue(), 20.0 / 25.0);
  EXPECT_EQ(mDelegate.mLog, (std::vector<std::string>{"begin 0", "send 0", "end 0"}));
}

TEST_F(GraphicsTextEntry, ConfirmedValuesAreClampedAndUnchangedOnesNotSent)
{
  struct Case
  {
    const char* typed;
    double expected;
    bool sent;
  } cases[] = {
    {"99", 1.0, true},      // above the range: clamped to 0 dB
    {"-100", 0.0, true},    // below: -25 dB
    {"abc", 0.0, false},    // unparseable: the current value, nothing sent
    {"-25 dB", 0.0, false}, // equal to what the control holds
  };
  for (const Case& c : cases)
  {
    mDelegate.mSent.clear();
    mKnob->PromptUserInput(0);
    Type(c.typed);
    Key(kVK_RETURN);
    EXPECT_DOUBLE_EQ(mKnob->GetValue(), c.expected) << c.typed;
    EXPECT_EQ(mDelegate.mSent.size(), c.sent ? 1u : 0u) << c.typed;
    // The parameter is updated to the confirmed value, so the next case starts from what the knob
    // now shows. After "-100" the knob holds 0.0, so "-25 dB" is no change.
    if (c.sent) mDelegate.GetParam(0)->SetNormalized(c.expected);
  }
}

TEST_F(GraphicsTextEntry, EscapeCancelsAndEditingKeysWork)
{
  mKnob->PromptUserInput(0);
  // Input stops at 7 characters, so the "7" and "8" are dropped.
  Type("-12345678"); // at most 7 characters
  EXPECT_EQ(mGraphics.GetTextEntryString(), "-123456");
  // Backspace removes the "6" and Home moves to the start. Delete removes the "-", Right steps
  // past the "1", and the typed "9" is inserted there, giving "192345".
  Key(kVK_BACK);
  Key(kVK_HOME);
  Key(kVK_DELETE);
  Key(kVK_RIGHT);
  Type("9");
  EXPECT_EQ(mGraphics.GetTextEntryString(), "192345");
  Key(kVK_ESCAPE);
  EXPECT_FALSE(mGraphics.IsTextEntryOpen());
  EXPECT_TRUE(mDelegate.mLog.empty());
  EXPECT_DOUBLE_EQ(mKnob->GetValue(), 23.0 / 25.0);
}

TEST_F(GraphicsTextEntry, ClickingElsewhereConfirms)
{
  mKnob->PromptUserInput(0);
  Type("-10");
  // A press inside the open field keeps editing. A press anywhere else confirms the entry, and -10
  // dB gives 15/25.
  mGraphics.OnMouseDown(350.f, 330.f, IMouseMod(true)); // inside the field: still editing
  EXPECT_TRUE(mGraphics.IsTextEntryOpen());
  mGraphics.OnMouseDown(10.f, 10.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics.IsTextEntryOpen());
  EXPECT_DOUBLE_EQ(mKnob->GetValue(), 15.0 / 25.0);
}

TEST_F(GraphicsTextEntry, FieldIsDrawnOverTheControlsAndRemovedOnClose)
{
  mGraphics.OnFrame();
  // Before the field opens, this point shows the knob's drawing. Once the field is open it shows
  // the field's background, and after Escape the knob's drawing comes back.
  EXPECT_EQ(PixelAt(mGraphics, 340, 333), COLOR_RED);
  mKnob->PromptUserInput(0);
  IRECTList drawn;
  EXPECT_TRUE(mGraphics.OnFrame(drawn));
  EXPECT_EQ(PixelAt(mGraphics, 337, 326), COLOR_WHITE); // the entry background
  Key(kVK_ESCAPE);
  EXPECT_TRUE(mGraphics.OnFrame(drawn));
  EXPECT_EQ(PixelAt(mGraphics, 337, 326), COLOR_RED);
}
