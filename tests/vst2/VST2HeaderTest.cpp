// What a VST2 host reads from the built library before processing: the
// effect header at its fixed offsets and the dispatcher's identity answers.

#include <gtest/gtest.h>

#include <cstring>

#include "VST2RawHarness.h"

using namespace vst2;

namespace
{
// Reads the header as a host does, by byte offset; memcpy avoids unaligned or type-punned loads.
// The offsets used in this file fit a layout with 8-byte pointers.
int32_t Int32At(const AEffect* effect, size_t offset)
{
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(effect) + offset, sizeof(v));
  return v;
}

// The pointer-sized counterpart of Int32At, used to check that the entry points are set.
const void* PointerAt(const AEffect* effect, size_t offset)
{
  const void* p;
  std::memcpy(&p, reinterpret_cast<const uint8_t*>(effect) + offset, sizeof(p));
  return p;
}

class VST2Header : public ::testing::Test
{
protected:
  // Stops the test if the harness has no effect, adding dlerror's text to the failure message.
  void SetUp() override { ASSERT_NE(mPlug.Effect(), nullptr) << dlerror(); }
  VST2RawHarness mPlug;
};
} // namespace

TEST_F(VST2Header, FieldsAtTheirOffsets)
{
  const AEffect* e = mPlug.Effect();
  struct Field
  {
    size_t offset;
    int32_t expected;
    const char* what;
  };
  // 54 parameters and 12 channels each way match the later tests, and the version, 1030, is the
  // same value the dispatcher answers for the vendor version.
  const Field fields[] = {
    {0, 0x56737450, "magic VstP"}, {40, 1, "programs"},   {44, 54, "parameters"},   {48, 12, "inputs"},
    {52, 12, "outputs"},           {56, 0x1019, "flags"}, {80, 0, "initial delay"}, {112, 0x486C766E, "unique ID Hlvn"},
    {116, 1030, "version"},
  };
  for (const Field& f : fields) EXPECT_EQ(Int32At(e, f.offset), f.expected) << f.what;

  float ioRatio;
  // The float field is read bytewise, like the integers.
  std::memcpy(&ioRatio, reinterpret_cast<const uint8_t*>(e) + 92, sizeof(ioRatio));
  EXPECT_EQ(ioRatio, 1.0f);
  EXPECT_EQ(Int32At(e, 56) & effFlagsProgramChunks, 0) << "chunks are not announced";

  // dispatcher, process, setParameter, getParameter, object, processReplacing, processDoubleReplacing
  for (size_t offset : {8u, 16u, 24u, 32u, 96u, 120u, 128u}) EXPECT_NE(PointerAt(e, offset), nullptr) << offset;
}

TEST_F(VST2Header, IdentityAnswers)
{
  struct Answer
  {
    int32_t opcode;
    intptr_t expected;
  };
  // The vendor version repeats the header's version field, and the current program starts at 0.
  const Answer answers[] = {
    {effGetPlugCategory, 1},   {effGetVstVersion, 2400}, {effGetVendorVersion, 1030},
    {effIdentify, 0x4E764566}, {effGetTailSize, 0},      {effGetProgram, 0},
  };
  for (const Answer& a : answers) EXPECT_EQ(mPlug.Dispatch(a.opcode), a.expected) << "opcode " << a.opcode;

  EXPECT_EQ(mPlug.DispatchString(effGetEffectName), "Halvorine");
  EXPECT_EQ(mPlug.DispatchString(effGetProductString), "Halvorine");
  EXPECT_EQ(mPlug.DispatchString(effGetVendorString), "Tessovane");
  EXPECT_EQ(mPlug.DispatchString(effGetProgramName), "Default");
  EXPECT_EQ(mPlug.DispatchString(effGetProgramNameIndexed, 0), "Default");
  // Index 1 is past the only program, so its name comes back empty.
  EXPECT_EQ(mPlug.DispatchString(effGetProgramNameIndexed, 1), "");
}

TEST_F(VST2Header, CanDoTable)
{
  struct Case
  {
    const char* text;
    intptr_t expected;
  };
  // Supported features answer 1 and the Cockos queries answer 0xbeef0000. Every other text answers
  // 0, the empty one included.
  const Case cases[] = {
    {"receiveVstTimeInfo", 1},
    {"wantsChannelCountNotifications", 1},
    {"hasCockosExtensions", static_cast<intptr_t>(0xbeef0000)},
    {"hasCockosViewAsConfig", static_cast<intptr_t>(0xbeef0000)},
    {"sendVstEvents", 0},
    {"sendVstMidiEvent", 0},
    {"receiveVstEvents", 0},
    {"receiveVstMidiEvent", 0},
    {"MPE", 0},
    {"bypass", 0},
    {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mPlug.Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected) << '"' << c.text << '"';
  // A null text pointer answers 0.
  EXPECT_EQ(mPlug.Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(VST2Header, PinProperties)
{
  for (int32_t opcode : {effGetInputProperties, effGetOutputProperties})
  {
    const char* word = opcode == effGetInputProperties ? "Input" : "Output";
    for (int i = 0; i < 12; ++i)
    {
      VstPinProperties props;
      // Filling with 0x5A first shows whether a field was written: a valid index must overwrite
      // the label, and an invalid one must leave it.
      std::memset(&props, 0x5A, sizeof(props));
      ASSERT_EQ(mPlug.Dispatch(opcode, i, 0, &props), 1);
      // Labels count from 1, while indices count from 0.
      EXPECT_EQ(std::string(props.label), std::string(word) + " " + std::to_string(i + 1));
      // Pairs from the first channel: 0+1, 2+3, ... 10+11.
      const int expected = kVstPinIsActive | (i % 2 == 0 ? kVstPinIsStereo : 0);
      EXPECT_EQ(props.flags, expected) << word << ' ' << i;
    }
    for (int bad : {-1, 12, 1000})
    {
      VstPinProperties props;
      std::memset(&props, 0x5A, sizeof(props));
      EXPECT_EQ(mPlug.Dispatch(opcode, bad, 0, &props), 0);
      EXPECT_EQ(static_cast<unsigned char>(props.label[0]), 0x5A) << "untouched for index " << bad;
    }
    // A null properties pointer answers 0 in either direction.
    EXPECT_EQ(mPlug.Dispatch(opcode, 0, 0, nullptr), 0);
  }
}

// Hosts list parameters by the properties record's label field (Ardour
// shows it as the parameter's name): it holds the name, the short label a
// form of it of at most 7 characters, and the unit stays with effGetParamLabel.
TEST_F(VST2Header, ParameterProperties)
{
  // Indices 3, 5 and 30 to 53 are two-state switches. Those and index 2 have no unit; the rest are
  // in dB.
  auto isEnumerated = [](int i) { return i == 3 || i == 5 || i >= 30; };
  auto unit = [](int i) { return (i == 2 || i == 3 || i == 5 || i >= 30) ? "" : "dB"; };
  struct Names
  {
    int index;
    const char* label;
    const char* shortLabel;
  };
  // A sample of names: the short label equals the name when it fits in 7 characters, and is
  // otherwise a shortened form such as A/B Rls.
  const Names kNames[] = {
    {0, "Ceiling", "Ceiling"},  {1, "Gain", "Gain"},     {2, "Release", "Release"}, {3, "A/B Release", "A/B Rls"},
    {4, "Out Trim", "Out Trm"}, {5, "Bypass", "Bypass"}, {6, "Drive1", "Drive1"},   {17, "Drive12", "Drive12"},
    {29, "CTrim12", "CTrim12"}, {30, "Solo1", "Solo1"},  {53, "Byp12", "Byp12"},
  };
  for (const Names& n : kNames)
  {
    VstParameterProperties props;
    std::memset(&props, 0x5A, sizeof(props));
    ASSERT_EQ(mPlug.Dispatch(effGetParameterProperties, n.index, 0, &props), 1) << n.index;
    EXPECT_STREQ(props.label, n.label);
    EXPECT_STREQ(props.shortLabel, n.shortLabel);
  }
  for (int i = 0; i < 54; ++i)
  {
    VstParameterProperties props;
    std::memset(&props, 0x5A, sizeof(props));
    ASSERT_EQ(mPlug.Dispatch(effGetParameterProperties, i, 0, &props), 1) << i;
    EXPECT_EQ(props.label, mPlug.DispatchString(effGetParamName, i)) << i;
    // The short label must end inside its field, leaving room for the terminator.
    EXPECT_LT(std::strlen(props.shortLabel), sizeof(props.shortLabel)) << i;
    EXPECT_EQ(mPlug.DispatchString(effGetParamLabel, i), unit(i)) << i;
    // Switches report an integer range of 0..1 stepping by 1; every other parameter reports a
    // float step of 0.1 for all three step sizes.
    if (isEnumerated(i))
    {
      EXPECT_EQ(props.flags, kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep) << i;
      EXPECT_EQ(props.minInteger, 0);
      EXPECT_EQ(props.maxInteger, 1);
      EXPECT_EQ(props.stepInteger, 1);
      EXPECT_EQ(props.largeStepInteger, 1);
    }
    else
    {
      EXPECT_EQ(props.flags, kVstParameterUsesFloatStep) << i;
      EXPECT_FLOAT_EQ(props.stepFloat, 0.1f);
      EXPECT_FLOAT_EQ(props.smallStepFloat, 0.1f);
      EXPECT_FLOAT_EQ(props.largeStepFloat, 0.1f);
    }
    // Every one of the 54 parameters must answer that it can be automated.
    EXPECT_EQ(mPlug.Dispatch(effCanBeAutomated, i), 1) << i;
  }
  VstParameterProperties props;
  // The indices just outside 0..53 answer 0.
  for (int bad : {-1, 54}) EXPECT_EQ(mPlug.Dispatch(effGetParameterProperties, bad, 0, &props), 0);
  EXPECT_EQ(mPlug.Dispatch(effCanBeAutomated, 54), 0);
}

TEST_F(VST2Header, EditorRectangle)
{
  ERect* rect = nullptr;
  // The request writes a rectangle pointer into rect, so the address of the pointer is passed; 700
  // by 470 is the editor's width and height.
  ASSERT_EQ(mPlug.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 470);
  EXPECT_EQ(rect->right, 700);
  // With nowhere to write the pointer, the request answers 0.
  EXPECT_EQ(mPlug.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(VST2Header, BadRequestsAnswerZeroAndChangeNothing)
{
  // Requests that write through a pointer, given none.
  for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetEffectName, effGetVendorString,
                         effGetProductString, effGetProgramName, effSetProgramName, effGetProgramNameIndexed,
                         effString2Parameter, effGetChunk, effSetChunk})
    EXPECT_EQ(mPlug.Dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;

  for (int bad : {-1, 54, 100000})
  {
    char buf[64];
    // Filled with x so that a write for an invalid index would show at buf[0].
    std::memset(buf, 'x', sizeof(buf));
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
    {
      EXPECT_EQ(mPlug.Dispatch(opcode, bad, 0, buf), 0);
      EXPECT_EQ(buf[0], 'x');
    }
    char text[] = "0";
    EXPECT_EQ(mPlug.Dispatch(effString2Parameter, bad, 0, text), 0);
  }

  // With one program, every value here is out of range, so the current program stays 0.
  for (intptr_t bad : {-1, 1, 7})
  {
    mPlug.Dispatch(effSetProgram, 0, bad);
    EXPECT_EQ(mPlug.Dispatch(effGetProgram), 0) << bad;
  }
  // Unknown opcodes, positive or negative, answer 0.
  EXPECT_EQ(mPlug.Dispatch(9999), 0);
  EXPECT_EQ(mPlug.Dispatch(-5), 0);
  // The rejected program switches leave the program count unchanged.
  EXPECT_EQ(mPlug.Effect()->numPrograms, 1);
}
