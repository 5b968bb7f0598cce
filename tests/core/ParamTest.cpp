/*
 * Tests IParam through the parameters of TestPlug: how real values map to and from the normalised
 * 0..1 range for linear and exponential shapes, how Set, SetNormalized and SetRaw snap, clamp and
 * refuse non-finite input, and how values turn into display text and back. The fixture builds a
 * fresh TestPlug for each test, so values set in one test never reach another. Most tests are
 * tables of (parameter, input, expected) rows run in a loop, and each failure message names the
 * parameter and the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestPlug.h"

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class CoreParamTest : public ::testing::Test
{
protected:
  // The index must name an existing parameter, because the pointer from GetParam is dereferenced
  // without a check.
  IParam& P(int idx) { return *mPlug.GetParam(idx); }
  TestPlug mPlug;
};

TEST_F(CoreParamTest, LinearShapeMapsBothWays)
{
  // Ceiling is linear over -25..0, so normalised 0.92 gives -25 + 0.92 * 25 = -2, which is also
  // its default.
  EXPECT_DOUBLE_EQ(P(kTestCeiling).FromNormalized(0.0), -25.0);
  EXPECT_DOUBLE_EQ(P(kTestCeiling).FromNormalized(1.0), 0.0);
  EXPECT_NEAR(P(kTestCeiling).FromNormalized(0.92), -2.0, 1e-12);
  EXPECT_NEAR(P(kTestCeiling).GetDefault(true), 0.92, 1e-12);
  // Gain spans -10..20 (see the SetNormalized cases), so its default of 0 normalises to (0 + 10) /
  // 30 = 1/3.
  EXPECT_NEAR(P(kTestGain).GetDefault(true), 1.0 / 3.0, 1e-12);
}

TEST_F(CoreParamTest, ExpShapeMapsBothWays)
{
  IParam& release = P(kTestRelease);
  // Release is exponential over 1..100, so normalised 0.5 gives 1 * 100^0.5 = 10, and its default
  // of 5 normalises to log 5 / log 100, about 0.349.
  EXPECT_NEAR(release.FromNormalized(0.5), 10.0, 1e-12);
  EXPECT_NEAR(release.FromNormalized(0.0), 1.0, 1e-12);
  EXPECT_NEAR(release.FromNormalized(1.0), 100.0, 1e-9);
  EXPECT_NEAR(release.GetDefault(true), std::log(5.0) / std::log(100.0), 1e-12);
  // Real to normalised and back must return the same value across the whole range, ends included.
  for (double v : {1.0, 2.5, 37.0, 100.0}) EXPECT_NEAR(release.FromNormalized(release.ToNormalized(v)), v, 1e-9);
  release.SetNormalized(0.5);
  EXPECT_NEAR(release.Value(), 10.0, 1e-12);
  EXPECT_NEAR(release.GetNormalized(), 0.5, 1e-12);
}

TEST_F(CoreParamTest, InitEnumIsSteppedWholeRange)
{
  const IParam& choice = P(kTestChoice);
  EXPECT_EQ(choice.Type(), IParam::kTypeEnum);
  EXPECT_TRUE(choice.Stepped());
  EXPECT_EQ(choice.GetMin(), 0.0);
  EXPECT_EQ(choice.GetMax(), 2.0);
  EXPECT_EQ(choice.GetStep(), 1.0);
  EXPECT_EQ(choice.Value(), 1.0);
  EXPECT_EQ(choice.NDisplayTexts(), 3);
  EXPECT_STREQ(choice.GetDisplayTextAtIdx(2), "High");
  // Indices outside 0..2 return null rather than reading past the three texts.
  EXPECT_EQ(choice.GetDisplayTextAtIdx(3), nullptr);
  EXPECT_EQ(choice.GetDisplayTextAtIdx(-1), nullptr);
  EXPECT_TRUE(choice.GetCanAutomate());

  // The decibel values are continuous: their step only sets the display.
  EXPECT_FALSE(P(kTestCeiling).Stepped());
  // Ceiling shows one decimal and the enum none; the display step does not make Ceiling stepped.
  EXPECT_EQ(P(kTestCeiling).GetDisplayPrecision(), 1);
  EXPECT_EQ(choice.GetDisplayPrecision(), 0);
}

// One table row: the parameter index, the value passed in and the exact value expected afterwards.
struct SetCase
{
  int param;
  double in;
  double expected;
};

TEST_F(CoreParamTest, SetSnapsSteppedAndClamps)
{
  // Ceiling clamps to -25..0 yet keeps -2.04 unrounded because it is not stepped. Release clamps
  // 0.5 up to 1. Mode rounds 0.5 up to 1, and Choice clamps 2.5 down to 2.
  const SetCase cases[] = {
    {kTestCeiling, 5.0, 0.0},     {kTestCeiling, -30.0, -25.0}, {kTestCeiling, -2.04, -2.04}, {kTestRelease, 0.5, 1.0},
    {kTestRelease, 250.0, 100.0}, {kTestMode, 0.6, 1.0},        {kTestMode, 0.4, 0.0},        {kTestMode, 0.5, 1.0},
    {kTestMode, -3.0, 0.0},       {kTestMode, 7.0, 1.0},        {kTestChoice, 1.49, 1.0},     {kTestChoice, 2.5, 2.0},
    {kTestChoice, -0.5, 0.0},     {kTestGain, -0.0, 0.0},
  };
  for (const SetCase& c : cases)
  {
    P(c.param).Set(c.in);
    // EXPECT_EQ rather than a tolerance, because snapping and clamping must land exactly on a step
    // or a bound.
    EXPECT_EQ(P(c.param).Value(), c.expected) << "param " << c.param << " set to " << c.in;
  }
}

TEST_F(CoreParamTest, SetNormalizedShapesSnapsAndClamps)
{
  // The normalised input is shaped first, then snapped and clamped. Choice 0.8 gives 0.8 * 2 =
  // 1.6, which snaps to 2. Gain 1.5 is clamped to 1 and gives 20, and 0.5 gives -10 + 0.5 * 30 =
  // 5.
  const SetCase cases[] = {
    {kTestMode, 0.3, 0.0},  {kTestMode, 0.7, 1.0},    {kTestChoice, 0.5, 1.0}, {kTestChoice, 0.8, 2.0},
    {kTestGain, 1.5, 20.0}, {kTestGain, -0.2, -10.0}, {kTestGain, 0.5, 5.0},
  };
  for (const SetCase& c : cases)
  {
    P(c.param).SetNormalized(c.in);
    EXPECT_DOUBLE_EQ(P(c.param).Value(), c.expected) << "param " << c.param << " set to n=" << c.in;
  }
  // Normalised reads of stepped values snap first.
  EXPECT_DOUBLE_EQ(P(kTestChoice).ToNormalized(1.4), 0.5);
  // 99 lies above Gain's maximum of 20, so it clamps and normalises to 1.
  EXPECT_DOUBLE_EQ(P(kTestGain).ToNormalized(99.0), 1.0);
}

// Each of the three setters gets NaN, +inf and -inf in turn, and after every attempt the value
// must equal what it was before.
TEST_F(CoreParamTest, NonFiniteValuesNeverReachAParameter)
{
  for (int idx : {kTestCeiling, kTestRelease, kTestMode})
  {
    IParam& p = P(idx);
    const double before = p.Value();
    for (double bad : {kNaN, kInf, -kInf})
    {
      p.Set(bad);
      p.SetNormalized(bad);
      p.SetRaw(bad);
      EXPECT_EQ(p.Value(), before) << "param " << idx << " given " << bad;
    }
  }
}

// One display row: the parameter, the raw value to set, whether the unit label is appended, and
// the exact text expected.
struct DisplayCase
{
  int param;
  double value;
  bool withLabel;
  const char* expected;
};

TEST_F(CoreParamTest, DisplayTexts)
{
  // Values that round to zero show no minus sign: -0.0 and -0.04 both print "0.0 dB". Release has
  // no label, so asking for one still gives "5.0". Mode and Choice show their texts rather than
  // numbers.
  const DisplayCase cases[] = {
    {kTestCeiling, -2.0, true, "-2.0 dB"}, {kTestCeiling, -2.0, false, "-2.0"}, {kTestRelease, 5.0, true, "5.0"},
    {kTestCeiling, -0.0, true, "0.0 dB"},  {kTestGain, -0.04, true, "0.0 dB"},  {kTestGain, 12.345, true, "12.3 dB"},
    {kTestGain, 0.05, false, "0.1"},       {kTestMode, 0.0, true, "Process"},   {kTestMode, 1.0, true, "Bypass"},
    {kTestChoice, 2.0, false, "High"},
  };
  for (const DisplayCase& c : cases)
  {
    P(c.param).SetRaw(c.value);
    std::string display;
    if (c.withLabel)
      P(c.param).GetDisplayWithLabel(display);
    else
      P(c.param).GetDisplay(display);
    EXPECT_EQ(display, c.expected) << "param " << c.param << " value " << c.value;
  }
}

TEST_F(CoreParamTest, DisplayOfOtherValuesAndWithoutTexts)
{
  std::string display;
  // The value is read as normalised here: 0.5 gives the same 10 as Release's FromNormalized(0.5).
  P(kTestRelease).GetDisplay(0.5, true, display);
  EXPECT_EQ(display, "10.0");
  // With display texts turned off by the last argument, Mode shows its bare number at precision 0.
  P(kTestMode).GetDisplay(1.0, false, display, false);
  EXPECT_EQ(display, "1");

  IParam whole;
  // A step of 1 gives zero decimals, and the label follows the number after one space.
  whole.InitDouble("Steps", 3.0, 0.0, 10.0, 1.0, "smp");
  whole.GetDisplayWithLabel(display);
  EXPECT_EQ(display, "3 smp");
  whole.SetRaw(-0.0);
  whole.GetDisplay(display);
  EXPECT_EQ(display, "0");

  IParam custom;
  // The display function replaces the built-in formatting, so 1.0 shows "on" because it is above
  // 0.5.
  custom.InitDouble("Custom", 1.0, 0.0, 2.0, 0.1, "", 0, "", ShapeLinear(), IParam::kUnitCustom,
                    [](double v, std::string& s) { s = v > 0.5 ? "on" : "off"; });
  custom.GetDisplay(display);
  EXPECT_EQ(display, "on");
}

// One parse row: the parameter, the text to parse and the value StringToValue must return.
struct ParseCase
{
  int param;
  const char* text;
  double expected;
};

TEST_F(CoreParamTest, StringToValue)
{
  // Current values: Ceiling -2, Release 5, Mode 0, Choice 1.
  const ParseCase cases[] = {
    {kTestCeiling, "-3.5", -3.5}, {kTestCeiling, " -3.5 dB", -3.5}, {kTestCeiling, "7", 0.0},
    {kTestCeiling, "junk", -2.0}, {kTestCeiling, "", -2.0},         {kTestCeiling, "-3.5 volts", -2.0},
    {kTestRelease, "nan", 5.0},   {kTestRelease, "inf", 5.0},       {kTestRelease, "1e400", 5.0},
    {kTestRelease, "0.2", 1.0},   {kTestMode, "Bypass", 1.0},       {kTestMode, "bypass", 1.0},
    {kTestMode, "1", 1.0},        {kTestMode, "0.7", 1.0},          {kTestMode, "Maybe", 0.0},
    {kTestChoice, "High", 2.0},   {kTestChoice, "Low", 0.0},
  };
  for (const ParseCase& c : cases)
    EXPECT_EQ(P(c.param).StringToValue(c.text), c.expected) << "param " << c.param << " text '" << c.text << "'";
  // A null text also returns the current value, here Ceiling's -2.
  EXPECT_EQ(P(kTestCeiling).StringToValue(nullptr), -2.0);
}
} // namespace
