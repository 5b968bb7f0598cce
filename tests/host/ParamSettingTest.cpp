/*
 * Tests the two steps of applying a setting, using FakePlugin. ParseParamSetting splits a
 * NAME=VALUE argument. ResolveParamSetting then finds the parameter and turns the value into a
 * normalized number. Name lookup ignores case but needs the whole name, and a value may be a
 * number in the parameter's unit or one of a switch's display texts. Anything else fails with a
 * message naming what the parameter accepts.
 */
#include "ParamSetting.h"

#include "FakePlugin.h"

#include <gtest/gtest.h>

TEST(ParamSetting, SplitsNameAndValue)
{
  struct Case
  {
    const char* arg;
    bool ok;
    const char* name;
    const char* value;
  };
  // Only the first "=" splits. Spaces around name and value are trimmed, and an empty name or
  // value is an error.
  const Case cases[] = {
    {"Ceiling=-6", true, "Ceiling", "-6"},
    {"A/B Release=B curve", true, "A/B Release", "B curve"},
    {" Out Trim = 1.5 dB ", true, "Out Trim", "1.5 dB"},
    {"Name=a=b", true, "Name", "a=b"},
    {"Ceiling", false, "", ""},
    {"=5", false, "", ""},
    {"Ceiling=", false, "", ""},
    {"Ceiling=  ", false, "", ""},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.arg);
    ParamSetting s;
    std::string error;
    EXPECT_EQ(ParseParamSetting(k.arg, s, error), k.ok);
    if (k.ok)
    {
      EXPECT_EQ(s.name, k.name);
      EXPECT_EQ(s.value, k.value);
    }
    else
      EXPECT_FALSE(error.empty());
  }
}

TEST(ParamSetting, FindsThePluginsOwnParameterBeforeTheFormatsBypass)
{
  FakePlugin p;
  // FakePlugin has two parameters named Bypass; the plug-in's own switch at index 1 must win over
  // the host bypass at index 3.
  EXPECT_EQ(p.FindParam("Bypass"), FakePlugin::kModeParam);
  EXPECT_EQ(p.FindParam("ceiling"), FakePlugin::kCeilingParam);
  EXPECT_EQ(p.FindParam("Ceil"), -1);
  EXPECT_EQ(p.FindParam(""), -1);
}

TEST(ParamSetting, ResolvesValuesInTheParametersUnitOrText)
{
  FakePlugin p;
  struct Case
  {
    const char* name;
    const char* value;
    int index;
    double normalized;
  };
  // Expected values follow FakePlugin's scales: -6 dB gives (-6 + 25) / 25 = 19/25, and Release 10
  // gives log 10 / log 100 = 0.5. A switch takes its display text in any case, or the number 1.
  const Case cases[] = {
    {"Ceiling", "-6", FakePlugin::kCeilingParam, 19.0 / 25.0},
    {"Ceiling", "-6.0 dB", FakePlugin::kCeilingParam, 19.0 / 25.0},
    {"Ceiling", "-6dB", FakePlugin::kCeilingParam, 19.0 / 25.0},
    {"Ceiling", "-25", FakePlugin::kCeilingParam, 0.0},
    {"Ceiling", "0", FakePlugin::kCeilingParam, 1.0},
    {"CEILING", "-12.5", FakePlugin::kCeilingParam, 0.5},
    {"Release", "10", FakePlugin::kRelease, 0.5},
    {"Bypass", "Bypass", FakePlugin::kModeParam, 1.0},
    {"Bypass", "process", FakePlugin::kModeParam, 0.0},
    {"Bypass", "1", FakePlugin::kModeParam, 1.0},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(std::string(k.name) + "=" + k.value);
    ResolvedSetting r;
    std::string error;
    ASSERT_TRUE(ResolveParamSetting(p, {k.name, k.value}, r, error)) << error;
    EXPECT_EQ(r.index, k.index);
    EXPECT_NEAR(r.normalized, k.normalized, 1e-9);
  }
}

TEST(ParamSetting, RejectsUnknownNamesAndValuesOutsideWhatTheParameterTakes)
{
  FakePlugin p;
  struct Case
  {
    const char* name;
    const char* value;
    const char* mentions;
  };
  // FakePlugin would clamp -25.1 to 0, yet it must still be refused, as must nan, inf and a wrong
  // unit. A switch refuses 2 and 0.5 even though they parse as numbers.
  const Case cases[] = {
    {"Ceilin", "-6", "unknown parameter 'Ceilin'"},
    {"Ceiling", "loud", "-25.0 dB to 0.0 dB"},
    {"Ceiling", "5", "outside its range"},
    {"Ceiling", "-25.1", "outside its range"},
    {"Ceiling", "-6 Hz", "bad value"},
    {"Ceiling", "nan", "bad value"},
    {"Ceiling", "inf", "bad value"},
    {"Release", "0.5", "outside its range"},
    {"Bypass", "maybe", "Process, Bypass"},
    {"Bypass", "2", "Process, Bypass"},
    {"Bypass", "0.5", "Process, Bypass"},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(std::string(k.name) + "=" + k.value);
    ResolvedSetting r;
    std::string error;
    EXPECT_FALSE(ResolveParamSetting(p, {k.name, k.value}, r, error));
    EXPECT_NE(error.find(k.mentions), std::string::npos) << error;
  }
}

// A loader whose text conversion ignores the text must not let a setting
// silently land somewhere else.
TEST(ParamSetting, RejectsAConversionThatDoesNotShowTheValueAskedFor)
{
  struct Deaf : FakePlugin
  {
    // Always returns 0.5, which displays as -12.5 dB. So -12.5 resolves, while -6 must fail with
    // the displayed value quoted in the message.
    bool ParamFromString(int, const std::string&, double& n) const override
    {
      n = 0.5;
      return true;
    }
  } p;
  ResolvedSetting r;
  std::string error;
  EXPECT_TRUE(ResolveParamSetting(p, {"Ceiling", "-12.5"}, r, error)) << error;
  EXPECT_FALSE(ResolveParamSetting(p, {"Ceiling", "-6"}, r, error));
  EXPECT_NE(error.find("as -12.5 dB"), std::string::npos) << error;
}
