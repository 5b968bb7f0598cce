/*
 * Tests how TestPlug saves and restores its parameters and presets. A state block is each
 * parameter's value as an 8-byte little-endian double in index order. Restoring snaps and clamps
 * each value, keeps a parameter whose stored value is non-finite or missing, and then runs the
 * change and UI hooks for every parameter as a preset recall. PutLE and GetLE build and read that
 * layout byte by byte, so the tests mean the same on any machine; Block and Values turn lists of
 * doubles into blocks and read the parameters back. The preset tests fill slots, restore them,
 * refuse bad indices and overwrite the current slot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "TestPlug.h"

namespace
{
// Five parameters at eight bytes each make a 40-byte block.
constexpr int kBlockBytes = kNumTestParams * 8;

void PutLE(IByteChunk& chunk, double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int b = 0; b < 8; ++b)
  {
    // Shifting the lowest byte out first gives little-endian order whatever the machine's own
    // order.
    const uint8_t byte = static_cast<uint8_t>(bits >> (8 * b));
    chunk.Put(&byte);
  }
}

double GetLE(const IByteChunk& chunk, int pos)
{
  uint64_t bits = 0;
  // Reads the eight bytes starting at pos, so pos + 8 must lie within the chunk.
  for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(chunk.GetData()[pos + b]) << (8 * b);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

IByteChunk Block(std::initializer_list<double> values)
{
  IByteChunk chunk;
  for (double v : values) PutLE(chunk, v);
  return chunk;
}

std::vector<double> Values(const TestPlug& plug)
{
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i) v.push_back(plug.GetParam(i)->Value());
  return v;
}

// What a restore must report to the plug-in: every parameter, in order, as a recall.
std::vector<std::string> ResetEvents(EParamSource source)
{
  std::vector<std::string> events;
  for (int i = 0; i < kNumTestParams; ++i)
  {
    // Each parameter gets its change hook, then its UI hook with the given source, before the next
    // index.
    events.push_back("C" + std::to_string(i));
    events.push_back("U" + std::to_string(i) + ":" + std::to_string(source));
  }
  return events;
}

class CoreStateTest : public ::testing::Test
{
protected:
  // Values differing from both the defaults and the stored block below.
  void SetNonDefaults()
  {
    mPlug.GetParam(kTestCeiling)->Set(-7.5);
    mPlug.GetParam(kTestRelease)->Set(42.0);
    mPlug.GetParam(kTestMode)->Set(1.0);
    mPlug.GetParam(kTestGain)->Set(3.3);
    mPlug.GetParam(kTestChoice)->Set(2.0);
    mPlug.mEvents.clear();
  }
  TestPlug mPlug;
  // Stored values in index order: Ceiling, Release, Mode, Gain, Choice.
  const std::vector<double> mStored{-11.0, 20.0, 0.0, -4.0, 0.0};
};

TEST_F(CoreStateTest, SerializeWritesLittleEndianValuesInIndexOrder)
{
  IByteChunk chunk;
  EXPECT_TRUE(mPlug.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), kBlockBytes);
  const double expected[] = {-2.0, 5.0, 0.0, 0.0, 1.0};
  for (int i = 0; i < kNumTestParams; ++i) EXPECT_EQ(GetLE(chunk, 8 * i), expected[i]) << i;
  // -2.0 has the bit pattern 0xC000000000000000, so 0xC0 in byte 7 proves the high byte comes
  // last.
  EXPECT_EQ(chunk.GetData()[7], 0xC0); // -2.0: sign and exponent in the last byte
}

TEST_F(CoreStateTest, RoundTripRestoresAndResetsEveryParameter)
{
  SetNonDefaults();
  const std::vector<double> saved = Values(mPlug);
  IByteChunk chunk;
  mPlug.SerializeState(chunk);
  for (int i = 0; i < mPlug.NParams(); ++i) mPlug.GetParam(i)->SetToDefault();

  // The return value is the read position after the block: 0 + 40.
  EXPECT_EQ(mPlug.UnserializeState(chunk, 0), kBlockBytes);
  EXPECT_EQ(Values(mPlug), saved);
  EXPECT_EQ(mPlug.mEvents, ResetEvents(kSourcePresetRecall));
}

TEST_F(CoreStateTest, ShortBlockRestoresWhatItHoldsAndKeepsTheRest)
{
  for (int k = 0; k < kNumTestParams; ++k)
  {
    for (int extra : {0, 3})
    {
      SetNonDefaults();
      const std::vector<double> before = Values(mPlug);
      IByteChunk chunk;
      // With k = 2 and extra = 3, the chunk holds 19 bytes: two whole values and three zero bytes
      // that do not form a third.
      for (int i = 0; i < k; ++i) PutLE(chunk, mStored[i]);
      chunk.Resize(8 * k + extra); // a partial value of zero bytes

      // A short block returns -1, yet the values it did hold are kept and every parameter is still
      // reported as recalled.
      EXPECT_EQ(mPlug.UnserializeParams(chunk, 0), -1) << k << "+" << extra;
      for (int i = 0; i < kNumTestParams; ++i)
        EXPECT_EQ(mPlug.GetParam(i)->Value(), i < k ? mStored[i] : before[i]) << "k " << k << " param " << i;
      EXPECT_EQ(mPlug.mEvents, ResetEvents(kSourcePresetRecall)) << k;
    }
  }
}

TEST_F(CoreStateTest, BytesAfterTheValuesAreIgnored)
{
  IByteChunk chunk = Block({-11.0, 20.0, 0.0, -4.0, 0.0});
  const int32_t trailer = 1;
  // A 4-byte trailer follows the 40 bytes; the return is still 40 because only the values are
  // read.
  chunk.Put(&trailer);
  EXPECT_EQ(mPlug.UnserializeParams(chunk, 0), kBlockBytes);
  EXPECT_EQ(Values(mPlug), mStored);
}

TEST_F(CoreStateTest, StoredValuesAreSnappedAndClamped)
{
  // Ceiling 5 clamps to 0, Release 0.5 to 1, Mode 0.6 snaps to 1, Gain -99 clamps to -10, and
  // Choice 1.5 rounds up to 2.
  EXPECT_EQ(mPlug.UnserializeParams(Block({5.0, 0.5, 0.6, -99.0, 1.5}), 0), kBlockBytes);
  EXPECT_EQ(Values(mPlug), (std::vector<double>{0.0, 1.0, 1.0, -10.0, 2.0}));
  mPlug.UnserializeParams(Block({-30.0, 500.0, 0.4, 99.0, -0.4}), 0);
  EXPECT_EQ(Values(mPlug), (std::vector<double>{-25.0, 100.0, 0.0, 20.0, 0.0}));
}

TEST_F(CoreStateTest, NonFiniteStoredValuesKeepTheirParameter)
{
  SetNonDefaults();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(mPlug.UnserializeParams(Block({nan, 20.0, inf, -inf, 0.0}), 0), kBlockBytes);
  // NaN and the infinities leave Ceiling, Mode and Gain at their earlier values while the finite
  // entries apply; the block still counts as fully read.
  EXPECT_EQ(Values(mPlug), (std::vector<double>{-7.5, 20.0, 1.0, 3.3, 0.0}));
  EXPECT_EQ(mPlug.mEvents, ResetEvents(kSourcePresetRecall));
}

TEST_F(CoreStateTest, RestoreFromAnOffset)
{
  IByteChunk chunk;
  const int32_t header = 0x12345678;
  chunk.Put(&header);
  chunk.PutChunk(Block({-11.0, 20.0, 0.0, -4.0, 0.0}));
  // Reading starts after the 4-byte header and returns 4 + 40 = 44.
  EXPECT_EQ(mPlug.UnserializeParams(chunk, 4), 4 + kBlockBytes);
  EXPECT_EQ(Values(mPlug), mStored);

  // Positions outside the block restore nothing.
  SetNonDefaults();
  const std::vector<double> before = Values(mPlug);
  EXPECT_EQ(mPlug.UnserializeParams(chunk, chunk.Size() + 8), -1);
  EXPECT_EQ(mPlug.UnserializeParams(chunk, -8), -1);
  EXPECT_EQ(Values(mPlug), before);
}

TEST_F(CoreStateTest, ResetCallsBothHooksForEveryParameterInOrder)
{
  // Calling the reset directly gives the same per-parameter order as a restore, with the source
  // passed in.
  mPlug.OnParamReset(kSourceReset);
  EXPECT_EQ(mPlug.mEvents, ResetEvents(kSourceReset));
}

// ---- presets ---------------------------------------------------------------

TEST_F(CoreStateTest, DefaultPresetsFillFreeSlotsInOrder)
{
  ASSERT_EQ(mPlug.NPresets(), 3);
  // The count asks for that many free slots, filled from the lowest index; the rest keep "Empty".
  mPlug.MakeDefaultPreset("Default", 1);
  EXPECT_STREQ(mPlug.GetPresetName(0), "Default");
  EXPECT_STREQ(mPlug.GetPresetName(1), "Empty");
  EXPECT_FALSE(mPlug.RestorePreset(1)); // nothing captured there yet

  // Asking for five slots fills only the two still free, and a later request finds none.
  mPlug.MakeDefaultPreset("Other", 5); // only two slots left
  mPlug.MakeDefaultPreset("Late", 1);  // none left
  EXPECT_STREQ(mPlug.GetPresetName(0), "Default");
  EXPECT_STREQ(mPlug.GetPresetName(1), "Other");
  EXPECT_STREQ(mPlug.GetPresetName(2), "Other");
  EXPECT_STREQ(mPlug.GetPresetName(3), "");
  // Indices outside the three slots give an empty name.
  EXPECT_STREQ(mPlug.GetPresetName(-1), "");
}

TEST_F(CoreStateTest, RestorePresetRecallsItsStateAndInformsTheEditor)
{
  mPlug.MakeDefaultPreset("Default", 1);
  const std::vector<double> defaults = Values(mPlug);
  SetNonDefaults();

  EXPECT_TRUE(mPlug.RestorePreset(0));
  EXPECT_EQ(Values(mPlug), defaults);
  EXPECT_EQ(mPlug.GetCurrentPresetIdx(), 0);
  // The restore-state hook runs once per restore, not once per parameter.
  EXPECT_EQ(mPlug.mRestoreStateCalls, 1);
  // The recall sweep comes first, then the editor is told every value.
  std::vector<std::string> expected = ResetEvents(kSourcePresetRecall);
  for (int i = 0; i < kNumTestParams; ++i)
    expected.push_back("U" + std::to_string(i) + ":" + std::to_string(kSourceDelegate));
  EXPECT_EQ(mPlug.mEvents, expected);
}

TEST_F(CoreStateTest, OutOfRangePresetIndicesAreRefused)
{
  // All three slots are filled, so 3 is the first index past the end.
  mPlug.MakeDefaultPreset("Default", 3);
  SetNonDefaults();
  const std::vector<double> before = Values(mPlug);
  for (int idx : {-1, 3, 1000})
  {
    EXPECT_FALSE(mPlug.RestorePreset(idx)) << idx;
    EXPECT_EQ(Values(mPlug), before);
    EXPECT_TRUE(mPlug.mEvents.empty());
    // A refused index must leave values, hooks and the restore-state counter untouched.
    EXPECT_EQ(mPlug.mRestoreStateCalls, 0);
  }
}

TEST_F(CoreStateTest, ModifyCurrentPresetStoresCurrentState)
{
  mPlug.MakeDefaultPreset("Default", 3);
  ASSERT_TRUE(mPlug.RestorePreset(1));
  mPlug.GetParam(kTestGain)->Set(7.0);
  // Stores the current state, Gain 7, into the slot last restored (1) and renames it.
  mPlug.ModifyCurrentPreset("Loud");
  mPlug.GetParam(kTestGain)->Set(-1.0);

  EXPECT_STREQ(mPlug.GetPresetName(1), "Loud");
  ASSERT_TRUE(mPlug.RestorePreset(1));
  EXPECT_EQ(mPlug.GetParam(kTestGain)->Value(), 7.0);
  ASSERT_TRUE(mPlug.RestorePreset(0));
  // Slot 0 still holds the defaults it captured, where Gain is 0.
  EXPECT_EQ(mPlug.GetParam(kTestGain)->Value(), 0.0);
  mPlug.ModifyCurrentPreset(); // keeps the name
  EXPECT_STREQ(mPlug.GetPresetName(0), "Default");
}
} // namespace
