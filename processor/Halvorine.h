#pragma once
// Halvorine: a twelve-channel zero-crossing look-ahead peak limiter. One object
// is the audio processor, the parameter owner and, through its format base,
// the editor delegate. Its editor functions (editor/) call nothing of the
// processing code: the two halves share only the members below.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FIRDelayComp12.h"
#include "PlugConfig.h"
#include "PluginBase.h"

constexpr int kNumChannels = 12;

// clang-format off
enum EParams
{
  kCeiling = 0,
  kGain,
  kRelease,
  kABRelease,
  kOutTrim,
  kBypass,
  kDrive1, kDrive2, kDrive3, kDrive4, kDrive5, kDrive6,
  kDrive7, kDrive8, kDrive9, kDrive10, kDrive11, kDrive12,
  kCTrim1, kCTrim2, kCTrim3, kCTrim4, kCTrim5, kCTrim6,
  kCTrim7, kCTrim8, kCTrim9, kCTrim10, kCTrim11, kCTrim12,
  kSolo1, kSolo2, kSolo3, kSolo4, kSolo5, kSolo6,
  kSolo7, kSolo8, kSolo9, kSolo10, kSolo11, kSolo12,
  kByp1, kByp2, kByp3, kByp4, kByp5, kByp6,
  kByp7, kByp8, kByp9, kByp10, kByp11, kByp12,
  kNumParams
};
// clang-format on
static_assert(kNumParams == 54, "54 host-visible parameters");

// Look-ahead length (and latency) by sample-rate band.
constexpr int kLookAheadShort = 2440;
constexpr int kLookAheadMedium = 4880;
constexpr int kLookAheadLong = 9760;
// Floor of every channel's peak: keeps ceiling / peak finite.
constexpr float kPeakFloor = 1e-5f;

// Decibels to a linear factor, in single precision: the division and the
// power of ten are both single-precision operations.
inline float DBToLinear(float dB) { return std::pow(10.0f, dB / 20.0f); }

// Members shared between threads are relaxed lock-free atomics: whole-value
// loads and stores without ordering, so the audio thread never waits.
using AtomicFloat = std::atomic<float>;
using AtomicBool = std::atomic<bool>;
using AtomicInt = std::atomic<int>;
static_assert(AtomicFloat::is_always_lock_free && AtomicBool::is_always_lock_free && AtomicInt::is_always_lock_free,
              "shared members must be lock-free");

class Halvorine final : public PluginBaseClass
{
public:
  explicit Halvorine(const InstanceInfo& info);
  ~Halvorine() override;

  void OnParamChange(int paramIdx) override;
  using PluginBaseClass::OnParamChange;

  void OnReset() override;
  void OnActivate(bool active) override;

  // Editor side (editor/): the 20 ms indicator refresh on the main thread,
  // and the editor-side parameter hook, which has nothing to do. A headless
  // build has no editor and keeps the base's empty hooks.
#if !defined(NO_IGRAPHICS)
  void OnIdle() override;
  void OnParamChangeUI(int paramIdx, EParamSource source) override;
#endif

  // State kept from block to block, per channel c (index 0 is channel 1):
  //   mLookAheadBuf[c]       driven samples (linear): a ring of mLookAheadLen +
  //                          kChunk frames, between a guard slot and kReadPast
  //                          slots of padding, written forwards at mHistoryPos.
  //                          A sample leaves mLookAheadLen frames after it
  //                          entered; the gain of its segment waits in
  //                          mSegments[c] and meets it as it leaves.
  //                          mLookAheadPos counts the look-ahead position, one
  //                          step back per sample.
  //   mDelayComp             dry (undriven) input, delayed by mLookAheadLen samples.
  //   mPeak[c]               largest |driven sample| of the open segment, linear,
  //                          never below kPeakFloor.
  //   mPrevSample[c]         previous driven sample (linear): sign-change test.
  //   mSamplesSinceUpdate[c] samples since the last gain update (samples).
  //   mLimitGain[c], mPrevLimitGain[c]  gain of the last update (linear, <= 1).
  //   mGainMeter[c], mHeldGainMeter[c]  published gains (linear); mHoldCount[c]
  //                          samples of hold left for the held marker.
  // A channel that rests (see mRestingMask) owes its ring and dry line the zeros
  // of its rest until it wakes; one that has not run since the set-up owes none.
  // Parameter members are read once at the start of each block.
  // Two entry points share all of it: ProcessBlock for double buffers and
  // ProcessBlockSingle for a single-precision host's own float buffers (always
  // taken). Only the input read and output write differ; the outputs are the
  // same numbers in either precision. mInCursor and mOutCursor follow double
  // buffers only (null during a single-precision block).
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  bool ProcessBlockSingle(float** inputs, float** outputs, int nFrames) override;

  // --- members, in declaration order. Those that cross threads (audio
  // thread, parameter changes, the editor's timer) are relaxed atomics.
  std::vector<float> mLookAheadBuf[kNumChannels];
  int mLookAheadPos = 0;
  int mLookAheadLen = 0;
  std::unique_ptr<FIRDelayComp12> mDelayComp;
  float mDrySample[kNumChannels] = {};
  double* mInCursor[kNumChannels] = {};
  double* mOutCursor[kNumChannels] = {};
  AtomicBool mOutputConnected[kNumChannels] = {};
  float mInSample[kNumChannels] = {};
  float mOutSample[kNumChannels] = {};
  AtomicFloat mGainDB{0.f};
  AtomicFloat mGainLin{0.f};
  AtomicFloat mCeilingDB{0.f};
  AtomicFloat mCeilingLin{0.f};
  AtomicFloat mRelease{0.f};
  AtomicFloat mReleaseCoef{0.f};
  AtomicFloat mReleaseRetain{0.f};
  AtomicFloat mOutTrimDB{0.f};
  AtomicFloat mOutTrimLin{0.f};
  AtomicBool mSolo[kNumChannels] = {};
  AtomicBool mAudible[kNumChannels] = {};
  AtomicBool mChanBypass[kNumChannels] = {};
  float mCachedSampleRate = 0.f;
  float mPeak[kNumChannels] = {};
  float mPrevSample[kNumChannels] = {};
  AtomicFloat mDriveDB[kNumChannels] = {};
  AtomicFloat mDriveLin[kNumChannels] = {};
  AtomicFloat mCTrimDB[kNumChannels] = {};
  AtomicFloat mCTrimLin[kNumChannels] = {};
  AtomicFloat mChanCeiling[kNumChannels] = {};
  AtomicFloat mCurveMaxGain{0.f};
  AtomicFloat mCurveScale{0.f};
  float mPrevLimitGain[kNumChannels] = {};
  float mLimitGain[kNumChannels] = {};
  AtomicFloat mGainMeter[kNumChannels] = {};
  AtomicFloat mHeldGainMeter[kNumChannels] = {};
  int mSamplesSinceUpdate[kNumChannels] = {};
  AtomicInt mHoldCount[kNumChannels] = {};
  int mMinUpdateSamples = 0;
  int mHoldSamples = 0;
  int mLatencySamples = 0;
  AtomicBool mBypass{false};
  AtomicBool mReleaseCurveB{false};
  AtomicBool mMetersReady{false}; // raised by each block's end, lowered by the refresh
  bool mSendParamsOnIdle = false; // main thread only: the VST2 build's one-time push is due

private:
  friend struct LimiterTestAccess; // tests: internal counters

  // Parameter members as one block reads them, with what they decide.
  struct BlockSettings
  {
    int len;
    int minUpdate;
    int hold;
    float curveMaxGain;
    float releaseCoef;
    float releaseRetain;
    float outTrim;
    bool bypass;
    bool trimIsOne;
    // Per channel: read for the channels that run and those still resting
    // their way to a settled rest.
    float drive[kNumChannels];
    float ceiling[kNumChannels];
    float audible[kNumChannels]; // 1 or 0
    bool dryOut[kNumChannels];   // global or channel bypass
    bool updates[kNumChannels];  // channel 1 always, others while connected
    bool unity[kNumChannels];    // output trim 1 and audible: outputs need neither
  };

  void InitMembers();
  void DeclareParams();
  void RecomputeRelease();
  void ApplyIsolate();
  template <class T>
  void Process(T** inputs, T** outputs, int nFrames);
  // Where a chunk of frames lies in the buffers: the same for every channel.
  struct ChunkPlace
  {
    int n;               // frames
    uint32_t enterFrame; // frame of the first entering sample
    int enterSlot;       // its ring slot (the chunk's n samples lie in a row)
    uint32_t leaveFrame; // frame at which the first leaving sample entered
    int leaveSlot;       // its ring slot
    int leaveRow;        // leaving samples before the ring wraps
    int drySlot;         // dry-line slot of the first frame
    int dryRow;          // frames before the dry line wraps
    int lastDrySlot;     // dry-line slot of the last frame
  };
  ChunkPlace PlaceChunk(int nFrames, int len) const;
  void SortChannels(uint32_t resting);
  inline void ReadChannelSettings(int c, bool updates, BlockSettings& s) const;
  inline void CountHold(int c, int framesDone);
  // Takes a chunk of each running channel's input into its dry line and
  // ring, then runs the channel's gain updates over it.
  template <class T>
  void LimitChunk(T** inputs, int offset, const int* running, int nRunning, const ChunkPlace& place,
                  const BlockSettings& s);
  void CloseSegment(int c, int n, uint32_t newest, float peak, const BlockSettings& s);
  // Writes a chunk of each running channel's outputs.
  template <class T>
  void WriteChunk(T** outputs, int offset, const int* running, int nRunning, const ChunkPlace& place,
                  const BlockSettings& s);
  // Inlined into WriteChunk's loop over the channels: a chunk of 64 frames
  // makes a call per channel cost as much as a tenth of its work.
  template <bool kUnity, class T>
  inline __attribute__((always_inline)) void WriteLimited(int c, T* out, const ChunkPlace& place,
                                                          const BlockSettings& s);

  // A channel rests while its output is not connected (channels 2 to 12: the
  // first is always updated) and its input is the platform's silent scratch
  // buffer: such a channel only counts, its peak stands, and its ring and dry
  // line would take zeros. Its state is brought up to date at each block's
  // end without touching the buffers; the zeros are written when it wakes.
  template <class T>
  uint32_t SilentScratchInputs(T** inputs, int nFrames, uint32_t candidates, uint32_t scratch) const;
  static inline bool ZeroIsHeardAsZero(float outTrim);
  inline bool RestIsSettled(const BlockSettings& s) const;
  void RestChannels(int nFrames, BlockSettings& s);
  void Rest(int c, int nFrames, const BlockSettings& s);
  void Wake(int c);
  uint32_t mRestingMask = 0;       // bit c: channel c rests
  uint32_t mSettledMask = 0;       // resting channels whose blocks change nothing but their count
  uint32_t mCountingMask = 0;      // of those, the ones whose count runs (below len - 1)
  int mRunning[kNumChannels] = {}; // the channels that run, in channel order
  int mNumRunning = 0;
  uint32_t mRunningFor = ~0u;         // the resting set mRunning was made for
  int mRestFrames[kNumChannels] = {}; // frames rested, up to a ring's length
  // Bit c: channel c has not run since the set-up, so its ring and dry line
  // hold nothing but zeros: its rest counts as a ring's length from the start.
  uint32_t mUnrunMask = (1u << kNumChannels) - 1;
  // The platform's records of this instance's channels (fixed for its
  // life), looked up by the first block for all that follow; a channel
  // without one gets a stand-in that is never connected.
  const IChannelData* mInRecord[kNumChannels] = {};
  const IChannelData* mOutRecord[kNumChannels] = {};
  bool mReady = false; // a set-up has sized every buffer
  // Bit c: channel c's hold may be running or its marker not back at 1.
  uint32_t mHoldMask = (1u << kNumChannels) - 1;

  // A gain update's segment whose samples have not all left the ring yet:
  // its gain is multiplied into each sample as it leaves, which gives the
  // same numbers as multiplying it into the ring at the update. Samples are
  // named by the frame they entered at, counted from the set-up.
  struct GainSegment
  {
    uint32_t mNewest; // frame of the newest sample (k = 1)
    int mLength;      // n: frames mNewest - n + 1 .. mNewest
    float mPrevGain;  // a release starts here
    float mGain;
  };
  struct SegmentQueue
  {
    std::vector<GainSegment> mItems; // oldest first, as a ring; sized by OnReset
    int mHead = 0;
    int mCount = 0;

    const GainSegment& Front() const { return mItems[static_cast<size_t>(mHead)]; }
    void Push(const GainSegment& segment)
    {
      const int capacity = static_cast<int>(mItems.size());
      const int tail = mHead + mCount;
      mItems[static_cast<size_t>(tail < capacity ? tail : tail - capacity)] = segment;
      ++mCount;
    }
    void PopFront()
    {
      mHead = mHead + 1 == static_cast<int>(mItems.size()) ? 0 : mHead + 1;
      --mCount;
    }
    // Drops the segments whose newest sample entered before frame.
    void DropBefore(uint32_t frame)
    {
      while (mCount > 0 && static_cast<int>(Front().mNewest - frame) < 0) PopFront();
    }
  };
  SegmentQueue mSegments[kNumChannels];
  uint32_t mFrameIndex = 0; // frames since the set-up

  // A block is processed in chunks of at most kChunk frames.
  static constexpr int kChunk = 512;
  int mHistoryPos = 0; // ring slot of the next frame in mLookAheadBuf
  // Padding after each ring and each row of dry samples: the output kernels
  // may read a vector's worth past a run.
  static constexpr int kReadPast = 3;
  // Dry samples of a chunk, for channels whose output is the dry signal.
  float mDryChunk[kNumChannels][kChunk + kReadPast] = {};
};
