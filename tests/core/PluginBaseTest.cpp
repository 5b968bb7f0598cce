/*
 * Tests the plug-in level behaviour of TestPlug: identity fields taken from its config, channel
 * configurations parsed from the declared I/O string, the order of hooks when a parameter changes,
 * and the life of the idle timer. TestPlug records each hook call as a short string in mEvents, so
 * the tests compare both which hooks ran and in what order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestPlug.h"

namespace
{
TEST(CorePluginBaseTest, IdentityComesFromTheConfig)
{
  TestPlug plug;
  EXPECT_STREQ(plug.GetPluginName(), "TestPlug");
  EXPECT_STREQ(plug.GetProductName(), "TestProduct");
  EXPECT_STREQ(plug.GetMfrName(), "TestMaker");
  EXPECT_STREQ(plug.GetBundleID(), "com.test.plug");
  // The four characters pack with the first in the highest byte: 'T' 0x54, 'p' 0x70, 'l' 0x6C, 'g'
  // 0x67.
  EXPECT_EQ(plug.GetUniqueID(), MakeFourCC('T', 'p', 'l', 'g'));
  EXPECT_EQ(plug.GetUniqueID(), 0x54706C67);
  // Version 1 sits in the upper 16 bits and 3 in the lowest byte, which GetPluginVersionStr
  // renders as "1.0.3".
  EXPECT_EQ(plug.GetPluginVersion(), 0x00010003);
  std::string version;
  plug.GetPluginVersionStr(version);
  EXPECT_EQ(version, "1.0.3");
  EXPECT_EQ(plug.GetEditorWidth(), 700);
  EXPECT_EQ(plug.GetMaxHeight(), 940);
  EXPECT_EQ(plug.GetAPI(), kAPIVST3);
  EXPECT_FALSE(plug.DoesStateChunks());
  EXPECT_TRUE(plug.HasUI());
}

TEST(CorePluginBaseTest, ChannelConfigurationsFromTheDeclaredString)
{
  TestPlug plug;
  // The default string declares twelve configurations, the k-th with k + 1 inputs and k + 1
  // outputs.
  ASSERT_EQ(plug.NIOConfigs(), 12);
  for (int k = 0; k < 12; ++k)
  {
    EXPECT_EQ(plug.GetIOConfig(k).nIn, k + 1);
    EXPECT_EQ(plug.GetIOConfig(k).nOut, k + 1);
  }
  EXPECT_EQ(plug.MaxNChannels(kInput), 12);
  EXPECT_EQ(plug.MaxNChannels(kOutput), 12);
  EXPECT_TRUE(plug.LegalIO(1, 1));
  EXPECT_TRUE(plug.LegalIO(12, 12));
  EXPECT_FALSE(plug.LegalIO(2, 3));
  EXPECT_FALSE(plug.LegalIO(13, 13));
  // Zero channels is illegal because no declared configuration has zero inputs.
  EXPECT_FALSE(plug.LegalIO(0, 0));
}

TEST(CorePluginBaseTest, ChannelStringParsing)
{
  struct Case
  {
    const char* str;
    std::vector<std::pair<int, int>> expected;
  };
  // A null or empty string gives no configurations. Tokens are split on whitespace, and malformed
  // ones ("junk", "5-", "-1-1", "6-6x") are dropped while the well-formed tokens around them are
  // kept in order.
  const Case cases[] = {
    {"", {}},
    {nullptr, {}},
    {"2-2", {{2, 2}}},
    {"  1-2   4-4 ", {{1, 2}, {4, 4}}},
    {"1-1 junk 3-3 5- -1-1 6-6x", {{1, 1}, {3, 3}}},
  };
  for (const Case& c : cases)
  {
    Config config = MakeTestConfig();
    config.channelIOStr = c.str;
    TestPlug plug(config);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < plug.NIOConfigs(); ++i) got.emplace_back(plug.GetIOConfig(i).nIn, plug.GetIOConfig(i).nOut);
    EXPECT_EQ(got, c.expected) << (c.str ? c.str : "(null)");
  }
}

TEST(CorePluginBaseTest, EditFromTheEditorInformsHostThenRunsHooks)
{
  TestPlug plug;
  plug.SendParameterValueFromUI(kTestGain, 0.5);
  EXPECT_EQ(plug.GetParam(kTestGain)->Value(), 5.0);
  // The host hears the normalised value first (H), then the change hook runs (C), then the UI hook
  // with the UI source (U). Normalised 0.5 on Gain's -10..20 range gives 5.
  const std::vector<std::string> expected{"H3=0.500000", "C3", "U3:" + std::to_string(kSourceUI)};
  EXPECT_EQ(plug.mEvents, expected);

  plug.mEvents.clear();
  plug.SendParameterValueFromUI(kNumTestParams, 0.5);
  plug.SendParameterValueFromUI(-1, 0.5);
  // Indices out of range and a NaN value produce no events at all and leave Gain at 5.
  plug.SendParameterValueFromUI(kTestGain, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(plug.mEvents.empty());
  EXPECT_EQ(plug.GetParam(kTestGain)->Value(), 5.0);
}

TEST(CorePluginBaseTest, SetParameterValueRunsTheChangeHookOnly)
{
  TestPlug plug;
  plug.SetParameterValue(kTestMode, 0.9);
  EXPECT_EQ(plug.GetParam(kTestMode)->Value(), 1.0);
  // Mode snaps 0.9 to 1, and only the change hook runs: no host or UI event is recorded.
  EXPECT_EQ(plug.mEvents, std::vector<std::string>{"C2"});
  plug.mEvents.clear();
  // An index with no parameter does nothing.
  plug.SetParameterValue(99, 0.9);
  EXPECT_TRUE(plug.mEvents.empty());
}

TEST(CorePluginBaseTest, IdleTimerExistsBeforeThePluginBodyAndCallsOnIdleLast)
{
  const int timersBefore = TimerQueue::NumTimers();
  {
    TestPlug plug;
    EXPECT_TRUE(plug.mTimerCreatedBeforeBody);
    ASSERT_NE(plug.GetTimer(), nullptr);
    // The timer's period is 20 ms: a tick 19 ms after the reference does not fire it, one at 20 ms
    // does.
    EXPECT_EQ(plug.GetTimer()->PeriodMs(), 20u);
    EXPECT_EQ(TimerQueue::NumTimers(), timersBefore + 1);

    TimerQueue::Tick(1000.0); // first tick: time reference only
    TimerQueue::Tick(1019.0);
    EXPECT_TRUE(plug.mEvents.empty());
    TimerQueue::Tick(1020.0);
    // The timer hook (T) runs before OnIdle (I).
    EXPECT_EQ(plug.mEvents, (std::vector<std::string>{"T", "I"}));
  }
  // Destroying the plug-in removes its timer from the queue.
  EXPECT_EQ(TimerQueue::NumTimers(), timersBefore);
  TimerQueue::FireAll(); // a destroyed instance is never ticked
}
} // namespace
