// The built VST2 library's parameters, programs and state, through the host's
// VST2 loader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "VST2HostedPlugin.h"

using namespace vst2;

namespace
{
// Gives the expected name for indices 0 to 53: the first six have fixed names, and the rest form
// four families of twelve numbered from 1. For example, i = 19 gives family (19 - 6) / 12 = 1,
// "CTrim", and number 13 % 12 + 1 = 2, so the name is "CTrim2"; i = 53 gives "Byp12".
std::string ExpectedName(int i)
{
  static const char* const kFirst[] = {"Ceiling", "Gain", "Release", "A/B Release", "Out Trim", "Bypass"};
  static const char* const kFamilies[] = {"Drive", "CTrim", "Solo", "Byp"};
  if (i < 6) return kFirst[i];
  return std::string(kFamilies[(i - 6) / 12]) + std::to_string((i - 6) % 12 + 1);
}

// Bools that snap to a whole state: A/B Release (3), Bypass (5), and the Solo and Byp families (30
// to 53). Each is reported with a stepCount of 1.
bool IsEnumerated(int i) { return i == 3 || i == 5 || i >= 30; }

// Release's default solves 100^n = 5, so n = log 5 / log 100 ≈ 0.349; it displays as "5.0".
// Ceiling's 0.92 maps onto its -25 to 0 range as -25 + 0.92 * 25 = -2.0.
double ExpectedDefault(int i)
{
  switch (i)
  {
    case 0: return 0.92;
    case 1: return 1.0 / 3.0;
    case 2: return std::log(5.0) / std::log(100.0);
    case 4: return 0.5;
    default: break;
  }
  if (i >= 6 && i < 18) return 0.5;
  if (i >= 18 && i < 30) return 1.0;
  return 0.0;
}

// Each test opens its own instance, so values set in one test never carry into another; a failed
// load stops the test in SetUp.
class VST2Params : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string error;
    mPlug = VST2HostedPlugin::Open(HALVORINE_VST2_LIBRARY, error);
    ASSERT_TRUE(mPlug) << error;
  }

  // Returns floats so that two snapshots can be compared exactly with EXPECT_EQ.
  std::vector<float> AllValues() const
  {
    std::vector<float> values;
    for (int i = 0; i < 54; ++i) values.push_back(static_cast<float>(mPlug->GetParamNormalized(i)));
    return values;
  }

  // The buffer is zeroed first, so the result is terminated as long as the plug-in writes fewer
  // than 64 characters.
  std::string Display(int i) const
  {
    char buf[64] = {};
    mPlug->Dispatch(effGetParamDisplay, i, 0, buf);
    return buf;
  }

  // Goes straight through the header's function pointer, so invalid indices reach the plug-in
  // unchecked by the loader.
  void Set(int i, float v) { mPlug->Effect()->setParameter(mPlug->Effect(), i, v); }

  std::unique_ptr<VST2HostedPlugin> mPlug;
};
} // namespace

TEST_F(VST2Params, NamesLabelsAndDefaults)
{
  // 54 = 6 single parameters + 4 families of 12.
  ASSERT_EQ(mPlug->NumParams(), 54);
  for (int i = 0; i < 54; ++i)
  {
    const HostedParamInfo info = mPlug->GetParamInfo(i);
    EXPECT_EQ(info.name, ExpectedName(i));
    // The units are dB for Ceiling, Gain, Out Trim and the Drive and CTrim families; every switch
    // and Release has none.
    const bool dB = i == 0 || i == 1 || i == 4 || (i >= 6 && i < 30);
    EXPECT_EQ(info.units, dB ? "dB" : "") << info.name;
    EXPECT_NEAR(info.defaultNormalized, ExpectedDefault(i), 1e-6) << info.name;
    EXPECT_EQ(info.stepCount, IsEnumerated(i) ? 1 : 0) << info.name;
    EXPECT_TRUE(info.automatable);
  }
  const std::pair<int, const char*> displays[] = {
    {0, "-2.0"}, {1, "0.0"},  {2, "5.0"},   {3, "A curve"},  {4, "0.0"},      {5, "Process"},
    {6, "0.0"},  {18, "0.0"}, {30, "Norm"}, {42, "Process"}, {53, "Process"},
  };
  for (const auto& d : displays) EXPECT_EQ(Display(d.first), d.second) << ExpectedName(d.first);
}

TEST_F(VST2Params, NormalisedValuesAreClampedSnappedAndChecked)
{
  struct Case
  {
    int index;
    float set;
    float expected;
    const char* display;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The cases run in order against one instance, so the NaN case checks that the 0.5 set just
  // before it survives. Ceiling displays -25 + n * 25, so 0.5 gives "-12.5".
  const Case cases[] = {
    {0, 0.5f, 0.5f, "-12.5"},   {0, nan, 0.5f, "-12.5"}, // NaN ignored: the value before stays
    {0, 1.5f, 1.0f, "0.0"},                              // clamped
    {0, -0.5f, 0.0f, "-25.0"},  {0, std::numeric_limits<float>::infinity(), 1.0f, "0.0"},
    {2, 0.5f, 0.5f, "10.0"},   // Release is exponential: 100^0.5
    {5, 0.6f, 1.0f, "Bypass"}, // switches snap to a whole state
    {5, 0.4f, 0.0f, "Process"}, {3, 1.0f, 1.0f, "B curve"},
    {41, 2.0f, 1.0f, "Solo"},
  };
  for (const Case& c : cases)
  {
    Set(c.index, c.set);
    EXPECT_NEAR(mPlug->GetParamNormalized(c.index), c.expected, 1e-6) << ExpectedName(c.index) << " <- " << c.set;
    EXPECT_EQ(Display(c.index), c.display) << ExpectedName(c.index) << " <- " << c.set;
  }

  // Out-of-range indices, including INT_MIN, must leave every real parameter unchanged and read
  // back as 0.
  const std::vector<float> before = AllValues();
  for (int bad : {-1, 54, 1000, std::numeric_limits<int>::min()})
  {
    Set(bad, 0.25f);
    EXPECT_EQ(mPlug->Effect()->getParameter(mPlug->Effect(), bad), 0.f) << bad;
  }
  EXPECT_EQ(AllValues(), before);
}

TEST_F(VST2Params, TextToValue)
{
  double n = 0.0;
  EXPECT_TRUE(mPlug->ParamFromString(0, "-6", n));
  // "-6" dB on the -25 to 0 Ceiling range gives (-6 + 25) / 25 = 19 / 25.
  EXPECT_NEAR(n, 19.0 / 25.0, 1e-6);
  EXPECT_TRUE(mPlug->ParamFromString(5, "Bypass", n));
  EXPECT_EQ(n, 1.0);
  // 54 is one past the last index.
  EXPECT_FALSE(mPlug->ParamFromString(54, "1", n));

  // The opcode takes a writable char pointer, so the text is held in arrays, not literals; it
  // returns 1 when the text was taken.
  char text[] = "-6";
  ASSERT_EQ(mPlug->Dispatch(effString2Parameter, 0, 0, text), 1);
  EXPECT_EQ(Display(0), "-6.0");
  char junk[] = "loud";
  mPlug->Dispatch(effString2Parameter, 0, 0, junk);
  EXPECT_EQ(Display(0), "-6.0") << "text that is no value keeps the value";
}

TEST_F(VST2Params, EveryParameterRoundTrips)
{
  std::vector<float> expected;
  for (int i = 0; i < 54; ++i)
  {
    // Spreads the values over 0 to 1: i = 3 gives 111 % 101 = 10, so 0.10, which the switch rounds
    // to 0; i = 5 gives 0.84, which rounds to 1.
    const float v = static_cast<float>((i * 37) % 101) / 100.f;
    Set(i, v);
    expected.push_back(IsEnumerated(i) ? std::round(v) : v);
  }
  const std::vector<float> readBack = AllValues();
  for (int i = 0; i < 54; ++i) EXPECT_NEAR(readBack[i], expected[i], 1e-6) << ExpectedName(i);

  std::vector<uint8_t> state;
  ASSERT_TRUE(mPlug->GetState(state));
  std::string error;
  // A second, independent instance receives the saved state, so the check proves the state carries
  // every value.
  auto other = VST2HostedPlugin::Open(HALVORINE_VST2_LIBRARY, error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->SetState(state));
  for (int i = 0; i < 54; ++i) EXPECT_NEAR(other->GetParamNormalized(i), expected[i], 1e-6) << ExpectedName(i);
}

// Selecting the only program leaves the current values as they are; an index past it fails.
TEST_F(VST2Params, ProgramZeroTakesTheValuesCurrentWhenSelected)
{
  EXPECT_EQ(mPlug->PresetNames(), std::vector<std::string>{"Default"});
  Set(0, 0.3f);
  Set(5, 1.f);
  ASSERT_TRUE(mPlug->SelectPreset(0));
  EXPECT_NEAR(mPlug->GetParamNormalized(0), 0.3, 1e-6);
  EXPECT_EQ(mPlug->GetParamNormalized(5), 1.0);
  EXPECT_EQ(mPlug->PresetNames(), std::vector<std::string>{"Default"});
  EXPECT_FALSE(mPlug->SelectPreset(1));
}

TEST_F(VST2Params, UnannouncedChunkStillRestores)
{
  Set(0, 0.3f);
  void* data = nullptr;
  const intptr_t size = mPlug->Dispatch(effGetChunk, 0, 0, &data);
  // 432 bytes = 54 doubles of 8 bytes each.
  ASSERT_EQ(size, 432);
  ASSERT_NE(data, nullptr);
  // The chunk memory belongs to the plug-in, so it is copied before any further call.
  std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  double ceiling;
  std::memcpy(&ceiling, saved.data(), sizeof(ceiling));
  // The chunk holds plain values, not normalized ones: Ceiling at 0.3 is stored as -25 + 7.5 =
  // -17.5 dB.
  EXPECT_NEAR(ceiling, -25.0 + 0.3 * 25.0, 1e-4);

  Set(0, 0.9f);
  ASSERT_EQ(mPlug->Dispatch(effSetChunk, 0, static_cast<intptr_t>(saved.size()), saved.data()), 1);
  EXPECT_NEAR(mPlug->GetParamNormalized(0), 0.3, 1e-6);
  // A negative size is refused with 0, and the restored value stays.
  EXPECT_EQ(mPlug->Dispatch(effSetChunk, 0, -1, saved.data()), 0);
  EXPECT_NEAR(mPlug->GetParamNormalized(0), 0.3, 1e-6);
}
