// The parameters as a VST3 host sees them through the edit controller.

#include "VST3TestSupport.h"
#include "vst3/VST3Util.h"

using namespace vst3;
using namespace vst3test;

namespace
{
// One expected ParameterInfo row; rows are kept in getParameterInfo index order, and flags combine
// ParameterInfo flag bits.
struct ExpectedParam
{
  ParamID id;
  std::string title;
  std::string units;
  int32 stepCount;
  double defaultNormalized;
  int32 flags;
};

constexpr int32 kAuto = ParameterInfo::kCanAutomate;
constexpr int32 kList = ParameterInfo::kIsList;

// Six global parameters, then four groups of twelve per-channel ones, then the host bypass and the
// preset: 56 rows. Ceiling's 0.92 on its -25..0 dB range is -25 + 0.92 * 25 = -2 dB; Release's
// log(5)/log(100) is the normalized form of 5 on a scale where plain = 100 to the power
// normalized.
std::vector<ExpectedParam> ExpectedParams()
{
  std::vector<ExpectedParam> p = {
    {0, "Ceiling", "dB", 0, 0.92, kAuto},
    {1, "Gain", "dB", 0, 1.0 / 3.0, kAuto},
    {2, "Release", "", 0, std::log(5.0) / std::log(100.0), kAuto},
    {3, "A/B Release", "", 1, 0.0, kAuto | kList},
    {4, "Out Trim", "dB", 0, 0.5, kAuto},
    {5, "Bypass", "", 1, 0.0, kAuto | kList},
  };
  // Drive c=1 gets ID 6 and c=12 ID 17; CTrim then runs 18..29, Solo 30..41 and Byp 42..53.
  for (int c = 1; c <= 12; ++c) p.push_back({ParamID(5 + c), "Drive" + std::to_string(c), "dB", 0, 0.5, kAuto});
  for (int c = 1; c <= 12; ++c) p.push_back({ParamID(17 + c), "CTrim" + std::to_string(c), "dB", 0, 1.0, kAuto});
  for (int c = 1; c <= 12; ++c) p.push_back({ParamID(29 + c), "Solo" + std::to_string(c), "", 1, 0.0, kAuto | kList});
  for (int c = 1; c <= 12; ++c) p.push_back({ParamID(41 + c), "Byp" + std::to_string(c), "", 1, 0.0, kAuto | kList});
  // The host-facing bypass carries kIsBypass, unlike the plug-in's own Bypass at ID 5.
  p.push_back({kHostBypassID, "Bypass", "", 1, 0.0, kAuto | kList | ParameterInfo::kIsBypass});
  // Not automatable, and stepCount 0, matching a program list of a single entry.
  p.push_back({kPresetID, "Preset", "", 0, 0.0, kList | ParameterInfo::kIsProgramChange});
  return p;
}

class VST3Params : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPlugin = LoadBundle();
    ASSERT_TRUE(mPlugin);
    // Borrowed from mPlugin and valid only while it lives.
    mCtrl = mPlugin->Controller();
  }

  // Returns the controller's text converted from UTF-16 with a 128-unit limit; on failure the
  // zeroed buffer yields an empty string.
  std::string Display(ParamID id, double normalized)
  {
    String128 text{};
    EXPECT_EQ(mCtrl->getParamStringByValue(id, normalized, text), kResultOk) << id;
    return Utf16ToUtf8(text, 128);
  }

  // Returns the controller's result instead of checking it, so tests can assert refusals.
  tresult FromString(ParamID id, const char* text, double& normalized)
  {
    String128 wide{};
    Utf8ToUtf16(text, wide, 128);
    return mCtrl->getParamValueByString(id, wide, normalized);
  }

  std::unique_ptr<VST3HostedPlugin> mPlugin;
  IEditController* mCtrl = nullptr;
};
} // namespace

TEST_F(VST3Params, DescriptionsAndDefaults)
{
  const std::vector<ExpectedParam> expected = ExpectedParams();
  ASSERT_EQ(mCtrl->getParameterCount(), static_cast<int32>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
  {
    const ExpectedParam& e = expected[i];
    ParameterInfo info{};
    ASSERT_EQ(mCtrl->getParameterInfo(static_cast<int32>(i), info), kResultOk);
    SCOPED_TRACE(e.title);
    EXPECT_EQ(info.id, e.id);
    EXPECT_EQ(Utf16ToUtf8(info.title, 128), e.title);
    EXPECT_EQ(Utf16ToUtf8(info.units, 128), e.units);
    EXPECT_EQ(info.stepCount, e.stepCount);
    // The 1e-12 tolerance covers defaults computed in floating point, such as the log ratio.
    EXPECT_NEAR(info.defaultNormalizedValue, e.defaultNormalized, 1e-12);
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_EQ(info.flags, e.flags);
    // After initialisation the controller holds the defaults.
    EXPECT_NEAR(mCtrl->getParamNormalized(e.id), e.defaultNormalized, 1e-12);
  }
  ParameterInfo info{};
  EXPECT_EQ(mCtrl->getParameterInfo(static_cast<int32>(expected.size()), info), kInvalidArgument);
  EXPECT_EQ(mCtrl->getParameterInfo(-1, info), kInvalidArgument);
}

// Ceiling 0.0 is the range bottom, -25 dB; preset 1.0 still reads Default because there is one
// program; IDs 30 and 53 are Solo1 and Byp12.
TEST_F(VST3Params, ValueTexts)
{
  const struct
  {
    ParamID id;
    double normalized;
    const char* text;
  } cases[] = {
    {kCeilingID, 0.92, "-2.0"},  {kCeilingID, 0.0, "-25.0"},     {kGainID, 1.0, "20.0"},
    {kReleaseID, 0.5, "10.0"},   {kABReleaseID, 0.0, "A curve"}, {kABReleaseID, 1.0, "B curve"},
    {kOutTrimID, 0.5, "0.0"},    {kPlugBypassID, 1.0, "Bypass"}, {30, 1.0, "Solo"},
    {53, 0.0, "Process"},        {kHostBypassID, 0.0, "off"},    {kHostBypassID, 1.0, "on"},
    {kPresetID, 0.0, "Default"}, {kPresetID, 1.0, "Default"},    {kCeilingID, 7.0, "0.0"}, // outside 0..1: clamped
  };
  for (const auto& c : cases) EXPECT_EQ(Display(c.id, c.normalized), c.text) << c.id << " " << c.normalized;

  String128 text{};
  EXPECT_EQ(mCtrl->getParamStringByValue(kCeilingID, NAN, text), kInvalidArgument);
  EXPECT_EQ(mCtrl->getParamStringByValue(9999, 0.5, text), kInvalidArgument);
}

// Worked example: -6 dB on the -25..0 ceiling range is (-6 + 25) / 25 = 19/25; a trailing unit is
// accepted, 12 dB clamps to 1.0, and host-bypass text matches in any case or as 1.
TEST_F(VST3Params, TextToValue)
{
  const struct
  {
    ParamID id;
    const char* text;
    double normalized;
  } cases[] = {
    {kCeilingID, "-6", 19.0 / 25.0}, {kCeilingID, "-6.0 dB", 19.0 / 25.0},
    {kCeilingID, "12", 1.0}, // clamped to the range
    {kReleaseID, "10", 0.5},         {kABReleaseID, "B curve", 1.0},
    {kPlugBypassID, "Process", 0.0}, {kHostBypassID, "on", 1.0},
    {kHostBypassID, "OFF", 0.0},     {kHostBypassID, "1", 1.0},
    {kPresetID, "Default", 0.0},
  };
  for (const auto& c : cases)
  {
    // Starts outside 0..1, so a call that leaves it unwritten fails the comparison.
    double n = -1.0;
    ASSERT_EQ(FromString(c.id, c.text, n), kResultOk) << c.text;
    EXPECT_NEAR(n, c.normalized, 1e-12) << c.text;
  }
  double n = 0.25;
  // Unmatched text gives kResultFalse, while an unknown ID or a null string gives
  // kInvalidArgument.
  EXPECT_EQ(FromString(kHostBypassID, "maybe", n), kResultFalse);
  EXPECT_EQ(FromString(kPresetID, "Other", n), kResultFalse);
  EXPECT_EQ(FromString(9999, "1", n), kInvalidArgument);
  EXPECT_EQ(mCtrl->getParamValueByString(kCeilingID, nullptr, n), kInvalidArgument);
}

TEST_F(VST3Params, PlainAndNormalisedConversions)
{
  // 0.92 gives -2 dB, and Release 0.5 gives 100 to the power 0.5, which is 10.
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kCeilingID, 0.92), -2.0);
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kReleaseID, 0.5), 10.0);
  // 0.6 on a two-state list snaps to 1; the single-program preset maps 0.3 to 0.
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kABReleaseID, 0.6), 1.0); // snapped
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kHostBypassID, 0.7), 1.0);
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kPresetID, 0.3), 0.0);
  EXPECT_NEAR(mCtrl->plainParamToNormalized(kReleaseID, 5.0), std::log(5.0) / std::log(100.0), 1e-12);
  // Plain 5 dB lies above the 0 dB top, so it clamps to 1; Out Trim's -15 is its bottom.
  EXPECT_DOUBLE_EQ(mCtrl->plainParamToNormalized(kCeilingID, 5.0), 1.0); // clamped
  EXPECT_DOUBLE_EQ(mCtrl->plainParamToNormalized(kOutTrimID, -15.0), 0.0);
  // Non-finite input answers with the current value, never a NaN.
  EXPECT_DOUBLE_EQ(mCtrl->normalizedParamToPlain(kCeilingID, NAN), -2.0);
  // INFINITY returns the current normalized ceiling, still the default 0.92.
  EXPECT_NEAR(mCtrl->plainParamToNormalized(kCeilingID, INFINITY), 0.92, 1e-12);
}

// The controller answers from its own values: a host setting moves them (and
// only them) at once; the processor follows with the next block.
TEST_F(VST3Params, HostSettingsReachTheControllerFirst)
{
  EXPECT_EQ(mCtrl->setParamNormalized(kCeilingID, 0.5), kResultOk);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kCeilingID), 0.5);
  std::vector<uint8_t> state;
  ASSERT_TRUE(mPlugin->GetState(state));
  double ceiling = 0.0;
  // The test reads the state's first 8 bytes as the ceiling's plain dB value; it is still -2
  // because no block has run since the change.
  std::memcpy(&ceiling, state.data(), 8);
  EXPECT_DOUBLE_EQ(ceiling, -2.0);

  // Stepped parameters are kept snapped, the rest clamped.
  EXPECT_EQ(mCtrl->setParamNormalized(kABReleaseID, 0.7), kResultOk);
  // 0.7 on a two-state parameter snaps to 1.0; below, Out Trim's 1.5 clamps to 1.0 and host bypass
  // 0.9 snaps to 1.0.
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kABReleaseID), 1.0);
  EXPECT_EQ(mCtrl->setParamNormalized(kOutTrimID, 1.5), kResultOk);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kOutTrimID), 1.0);
  EXPECT_EQ(mCtrl->setParamNormalized(kHostBypassID, 0.9), kResultOk);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kHostBypassID), 1.0);

  // A NaN or an unknown parameter changes nothing.
  EXPECT_EQ(mCtrl->setParamNormalized(kCeilingID, NAN), kInvalidArgument);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kCeilingID), 0.5);
  EXPECT_EQ(mCtrl->setParamNormalized(kCeilingID, -INFINITY), kInvalidArgument);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(kCeilingID), 0.5);
  // ID 54, one past Byp12's 53, is refused and reads as 0.0.
  EXPECT_EQ(mCtrl->setParamNormalized(54, 0.5), kInvalidArgument);
  EXPECT_DOUBLE_EQ(mCtrl->getParamNormalized(54), 0.0);
}

TEST_F(VST3Params, ProgramListHoldsTheDefaultPreset)
{
  IUnitInfo* units = mPlugin->UnitInfo();
  ASSERT_NE(units, nullptr);
  // A single root unit with no parent, linked by programListId to the only program list.
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);

  ASSERT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(Utf16ToUtf8(list.name, 128), "Factory Presets");
  EXPECT_EQ(list.programCount, 1);
  EXPECT_EQ(unit.programListId, list.id);

  String128 name{};
  ASSERT_EQ(units->getProgramName(list.id, 0, name), kResultOk);
  EXPECT_EQ(Utf16ToUtf8(name, 128), "Default");
  // Program index 1 is past the single program, and list.id + 1 names no list.
  EXPECT_EQ(units->getProgramName(list.id, 1, name), kInvalidArgument);
  EXPECT_EQ(units->getProgramName(list.id + 1, 0, name), kInvalidArgument);
}
