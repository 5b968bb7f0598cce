// The preset "Default" and the saved state: 54 little-endian doubles in
// index order, restored whole or in part. Runs against every format base.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "InProcessHost.h"
#include "ParamTable.h"

namespace
{
// Copies the eight bytes of the i-th value at offset 8 * i; memcpy avoids reading through a
// possibly misaligned pointer.
double ReadDouble(const IByteChunk& chunk, int i)
{
  double v;
  std::memcpy(&v, chunk.GetData() + 8 * i, 8);
  return v;
}

// Appends each value in order, giving the same layout as a saved state, so prefixes of it build
// short blocks.
IByteChunk ChunkOf(const std::vector<double>& values)
{
  IByteChunk chunk;
  for (double v : values) chunk.Put(&v);
  return chunk;
}
} // namespace

TEST(Parameters, DefaultPresetAndSavedStateHoldTheDefaults)
{
  InProcessHost host(InProcessHost::Unprepared{});
  EXPECT_STREQ(host->GetPresetName(0), "Default");
  const IByteChunk state = host.SaveState();
  // 54 values of 8 bytes each is 432.
  ASSERT_EQ(state.Size(), 432);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(ReadDouble(state, i), SpecOf(i).def) << i;

  // Recalling the preset after changes brings every default back.
  host.SetParam(kGain, 12.0);
  host.SetParam(kSolo4, 1.0);
  // Preset 0 is the only one checked, and recalling it must also recompute the derived members.
  ASSERT_TRUE(host->RestorePreset(0));
  EXPECT_EQ(host->GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(host->GetParam(kSolo4)->Value(), 0.0);
  // Drive and gain at 0 dB give a linear factor of exactly 1.
  EXPECT_EQ(host->mDriveLin[0].load(), 1.f);
  EXPECT_TRUE(host->mAudible[0].load());
}

TEST(SavedState, RoundTripRestoresEveryValueAndMember)
{
  InProcessHost a(InProcessHost::Unprepared{});
  a.SetParam(kCeiling, -7.3);
  a.SetParam(kRelease, 42.0);
  a.SetParam(kABRelease, 1.0);
  a.SetParam(kDrive5, 2.5);
  a.SetParam(kCTrim9, -4.0);
  a.SetParam(kSolo2, 1.0);
  a.SetParam(kByp12, 1.0);
  const IByteChunk state = a.SaveState();

  InProcessHost b(InProcessHost::Unprepared{});
  // A complete block reports 432 bytes consumed.
  EXPECT_EQ(b.RestoreState(state), 432);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(b->GetParam(i)->Value(), a->GetParam(i)->Value()) << i;
  for (int c = 0; c < kNumChannels; ++c)
  {
    EXPECT_EQ(b->mChanCeiling[c].load(), a->mChanCeiling[c].load());
    EXPECT_EQ(b->mDriveLin[c].load(), a->mDriveLin[c].load());
    EXPECT_EQ(b->mAudible[c].load(), a->mAudible[c].load());
    EXPECT_EQ(b->mChanBypass[c].load(), a->mChanBypass[c].load());
  }
  // The derived members must match, not just the parameter values, so the restore must run the
  // same mapping as setting each value.
  EXPECT_EQ(b->mReleaseCoef.load(), a->mReleaseCoef.load());
}

// Blocks that are short, long, out of range or hold NaN: what is whole and
// finite is restored (clamped, switches snapped), the rest keeps its value,
// and the mapping runs for all 54 parameters in every case.
TEST(SavedState, DamagedBlocksRestoreWhatTheyHold)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The defaults, except that Ceiling and Release differ from what the host holds before
  // restoring, so their restore is visible.
  std::vector<double> full(54, 0.0);
  full[kCeiling] = -3.0;
  full[kRelease] = 20.0;

  struct Case
  {
    const char* name;
    IByteChunk chunk;
    int result;
    std::vector<std::pair<int, double>> expected; // parameter, value after restore
  };
  // The first n values of full, used to build truncated blocks.
  auto firstValues = [&](int n) { return std::vector<double>(full.begin(), full.begin() + n); };
  IByteChunk longer = ChunkOf(full);
  // Four bytes past the 54 values. The expected result is still 432, so bytes after the last value
  // are ignored.
  longer.PutBytes("tail", 4);
  // Three whole values followed by a partial one. The whole values restore, while ABRelease and
  // Byp12 keep the 1.0 set below.
  IByteChunk ragged = ChunkOf(firstValues(3));
  ragged.PutBytes("abc", 3);
  std::vector<double> wild = full;
  wild[kCeiling] = 5.0;
  wild[kRelease] = 0.5;
  wild[kBypass] = 0.6;
  wild[kSolo1] = 0.4;
  wild[kGain] = -1e300;
  std::vector<double> corrupt = full;
  corrupt[kGain] = nan;
  corrupt[kOutTrim] = inf;

  std::vector<Case> cases;
  // An empty block returns -1 and changes no value. Ceiling reads 0 because the 6.0 set below was
  // clamped.
  cases.push_back({"empty", IByteChunk(), -1, {{kCeiling, 0.0}, {kGain, 6.0}, {kRelease, 50.0}}});
  // Only the first two values exist: Ceiling becomes -3 and Gain 0, while Release keeps 50.
  cases.push_back({"two values", ChunkOf(firstValues(2)), -1, {{kCeiling, -3.0}, {kGain, 0.0}, {kRelease, 50.0}}});
  cases.push_back({"ragged tail", std::move(ragged), -1, {{kRelease, 20.0}, {kABRelease, 1.0}, {kByp12, 1.0}}});
  cases.push_back({"trailing bytes", std::move(longer), 432, {{kCeiling, -3.0}, {kByp12, 0.0}}});
  // Values past the ends are clamped and switches snap: Ceiling 5 becomes 0, Release 0.5 becomes
  // 1, Gain -1e300 becomes -10, Bypass 0.6 becomes 1, and Solo1 0.4 becomes 0.
  cases.push_back({"out of range",
                   ChunkOf(wild),
                   432,
                   {{kCeiling, 0.0}, {kRelease, 1.0}, {kBypass, 1.0}, {kSolo1, 0.0}, {kGain, -10.0}}});
  // NaN and infinity leave Gain at 6 and OutTrim at 4, while finite neighbours such as Ceiling
  // still restore.
  cases.push_back({"non-finite", ChunkOf(corrupt), 432, {{kGain, 6.0}, {kOutTrim, 4.0}, {kCeiling, -3.0}}});

  for (const Case& tc : cases)
  {
    SCOPED_TRACE(tc.name);
    InProcessHost host(InProcessHost::Unprepared{});
    // Above Ceiling's maximum of 0.
    host.SetParam(kCeiling, 6.0); // clamped to 0
    host.SetParam(kGain, 6.0);
    host.SetParam(kRelease, 50.0);
    host.SetParam(kABRelease, 1.0);
    host.SetParam(kOutTrim, 4.0);
    host.SetParam(kByp12, 1.0);
    // Members out of line with their parameters show whether the mapping ran.
    for (int c = 0; c < kNumChannels; ++c)
    {
      // Impossible values, which only a new run of the mapping overwrites.
      host->mDriveLin[c].store(-1.f);
      host->mChanCeiling[c].store(-1.f);
      host->mAudible[c].store(false);
    }
    host->mOutTrimLin.store(-1.f);

    EXPECT_EQ(host.RestoreState(tc.chunk), tc.result);
    for (const auto& [idx, value] : tc.expected) EXPECT_EQ(host->GetParam(idx)->Value(), value) << "param " << idx;

    // The members are recomputed from whatever values now stand. Drive is the channel's drive
    // times the global gain, and the ceiling is the channel trim times the global ceiling, all in
    // linear terms.
    const float gainLin = DBToLinear(static_cast<float>(host->GetParam(kGain)->Value()));
    const float ceilingLin = DBToLinear(static_cast<float>(host->GetParam(kCeiling)->Value()));
    for (int c = 0; c < kNumChannels; ++c)
    {
      const float drive = DBToLinear(static_cast<float>(host->GetParam(kDrive1 + c)->Value()));
      const float trim = DBToLinear(static_cast<float>(host->GetParam(kCTrim1 + c)->Value()));
      EXPECT_EQ(host->mDriveLin[c].load(), drive * gainLin);
      EXPECT_EQ(host->mChanCeiling[c].load(), trim * ceilingLin);
      // No Solo is on in any case, so every channel must be audible.
      EXPECT_TRUE(host->mAudible[c].load());
    }
    EXPECT_EQ(host->mOutTrimLin.load(), DBToLinear(static_cast<float>(host->GetParam(kOutTrim)->Value())));
  }
}
