/*
 * Tests ParseRenderArgs, which fills RenderOptions from the words after "render". The three paths
 * are positional, and options may come before, between or after them, as "--opt value" or
 * "--opt=value". A second call on the same RenderOptions must reset every field to its default,
 * and "--" ends option parsing so a path may start with a dash. Failure returns false with a
 * message naming the offending word or option.
 */
#include "RenderOptions.h"

#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(RenderOptions, ParsesACompleteCommandLine)
{
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(ParseRenderArgs({"p.vst3", "--set", "Ceiling=-6", "in.wav", "--rate=96000", "out.wav", "--block", "64",
                               "--set=A/B Release=B curve", "--compensate", "--double"},
                              o, error))
    << error;
  EXPECT_EQ(o.pluginPath, "p.vst3");
  EXPECT_EQ(o.inputPath, "in.wav");
  EXPECT_EQ(o.outputPath, "out.wav");
  ASSERT_EQ(o.settings.size(), 2u);
  EXPECT_EQ(o.settings[0].name, "Ceiling");
  EXPECT_EQ(o.settings[1].value, "B curve");
  EXPECT_EQ(o.sampleRate, 96000.0);
  EXPECT_EQ(o.blockSize, 64);
  EXPECT_TRUE(o.compensate);
  EXPECT_TRUE(o.doublePrecision);

  // Reusing o must restore the defaults: sample rate 0, block 512, both flags off.
  ASSERT_TRUE(ParseRenderArgs({"p.so", "in.wav", "out.wav"}, o, error));
  EXPECT_EQ(o.sampleRate, 0.0);
  EXPECT_EQ(o.blockSize, 512);
  EXPECT_FALSE(o.compensate);
  EXPECT_FALSE(o.doublePrecision);

  ASSERT_TRUE(ParseRenderArgs({"--help"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(ParseRenderArgs({"p.so", "--", "-in.wav", "out.wav"}, o, error));
  EXPECT_EQ(o.inputPath, "-in.wav");
}

TEST(RenderOptions, RejectsBadCommandLinesWithAMessage)
{
  struct Case
  {
    std::vector<std::string> args;
    const char* mentions;
  };
  // --block must be a whole number from 1 up, and 65537 is refused. 12.5 and 1e3 fail as not whole
  // numbers instead of being rounded, and --rate refuses zero, negatives and nan.
  const Case cases[] = {
    {{}, "needs PLUGIN"},
    {{"p.so", "in.wav"}, "needs PLUGIN"},
    {{"p.so", "in.wav", "out.wav", "extra"}, "'extra'"},
    {{"p.so", "in.wav", "out.wav", "--frobnicate"}, "'--frobnicate'"},
    {{"p.so", "in.wav", "out.wav", "-x"}, "'-x'"},
    {{"p.so", "in.wav", "out.wav", "--set"}, "needs a value"},
    {{"p.so", "in.wav", "out.wav", "--set", "Ceiling"}, "NAME=VALUE"},
    {{"p.so", "in.wav", "out.wav", "--set", "=3"}, "NAME=VALUE"},
    {{"p.so", "in.wav", "out.wav", "--rate", "fast"}, "--rate"},
    {{"p.so", "in.wav", "out.wav", "--rate", "0"}, "--rate"},
    {{"p.so", "in.wav", "out.wav", "--rate", "-48000"}, "--rate"},
    {{"p.so", "in.wav", "out.wav", "--rate", "nan"}, "--rate"},
    {{"p.so", "in.wav", "out.wav", "--block", "0"}, "--block"},
    {{"p.so", "in.wav", "out.wav", "--block", "65537"}, "--block"},
    {{"p.so", "in.wav", "out.wav", "--block", "12.5"}, "whole number"},
    {{"p.so", "in.wav", "out.wav", "--block", "1e3"}, "whole number"},
    {{"p.so", "in.wav", "out.wav", "--compensate=yes"}, "takes no value"},
  };
  for (const Case& k : cases)
  {
    std::string joined;
    for (const auto& a : k.args) joined += a + " ";
    SCOPED_TRACE(joined);
    RenderOptions o;
    std::string error;
    EXPECT_FALSE(ParseRenderArgs(k.args, o, error));
    EXPECT_NE(error.find(k.mentions), std::string::npos) << error;
  }
}
