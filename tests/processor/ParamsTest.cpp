// The 54 parameters: names, ranges, units, texts, defaults and shapes.

#include <gtest/gtest.h>

#include <string>

#include "InProcessHost.h"
#include "ParamTable.h"

TEST(Parameters, TableOfAll54)
{
  // Only the parameter objects are read here, so the host is built with the Unprepared tag.
  InProcessHost host(InProcessHost::Unprepared{});
  for (int i = 0; i < kNumParams; ++i)
  {
    const ParamSpec spec = SpecOf(i);
    const IParam* p = host->GetParam(i);
    // Failures are tagged with the parameter's name, which is easier to read than the index.
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(p->GetName(), spec.name);
    EXPECT_STREQ(p->GetLabel(), spec.label);
    EXPECT_STREQ(p->GetGroup(), "");
    EXPECT_EQ(p->GetMin(), spec.min);
    EXPECT_EQ(p->GetMax(), spec.max);
    EXPECT_EQ(p->GetDefault(), spec.def);
    // The host is fresh, so the current value still equals the default.
    EXPECT_EQ(p->Value(), spec.def);
    // Compared with a tolerance because Release's expected value comes from logarithms.
    EXPECT_NEAR(p->GetDefault(true), spec.normalizedDefault, 1e-12);
    EXPECT_TRUE(p->GetCanAutomate());
    EXPECT_EQ(p->Unit(), IParam::kUnitCustom);
    if (spec.isEnum)
    {
      EXPECT_EQ(p->Type(), IParam::kTypeEnum);
      EXPECT_TRUE(p->Stepped());
      EXPECT_EQ(p->GetStep(), 1.0);
      ASSERT_EQ(p->NDisplayTexts(), 2);
      EXPECT_STREQ(p->GetDisplayTextAtIdx(0), spec.text0);
      EXPECT_STREQ(p->GetDisplayTextAtIdx(1), spec.text1);
      std::string display;
      p->GetDisplay(display);
      // Every switch defaults to 0, so its display shows the first text.
      EXPECT_EQ(display, spec.text0);
    }
    else
    {
      EXPECT_EQ(p->Type(), IParam::kTypeDouble);
      EXPECT_FALSE(p->Stepped());
      // The exact comparison holds because the step is the same literal 0.1.
      EXPECT_EQ(p->GetStep(), 0.1);
      EXPECT_EQ(p->GetFlags(), 0);
      EXPECT_EQ(p->NDisplayTexts(), 0);
      EXPECT_EQ(p->GetDisplayPrecision(), 1);
    }
  }
}

TEST(Parameters, ShapesMapAsHostsSeeThem)
{
  InProcessHost host(InProcessHost::Unprepared{});
  // Release is exponential: 100^n; the others linear.
  EXPECT_NEAR(host->GetParam(kRelease)->FromNormalized(0.5), 10.0, 1e-9);
  EXPECT_NEAR(host->GetParam(kRelease)->FromNormalized(1.0), 100.0, 1e-9);
  // Linear over -25..0: -25 + 0.5 * 25 = -12.5.
  EXPECT_NEAR(host->GetParam(kCeiling)->FromNormalized(0.5), -12.5, 1e-12);
  // Only the switches snap; levels keep any value within range.
  host.SetParam(kGain, 3.14159);
  EXPECT_EQ(host->GetParam(kGain)->Value(), 3.14159);
  host.SetParam(kBypass, 0.6);
  // The switch snaps 0.6 to its nearer step, 1.
  EXPECT_EQ(host->GetParam(kBypass)->Value(), 1.0);
}
