// The block: set-up of the floating-point modes, per-block reads of the
// parameter members, then chunks of frames. Channels are independent of one
// another, so each chunk first reads every input (the host's outputs may be
// its inputs), then limits and writes one channel at a time. The ring holds
// a chunk more than the look-ahead, so the samples entering in a chunk never
// overwrite those leaving in it. The results are bit for bit those of
// running the twelve channels sample by sample. ProcessBlock (double
// buffers) and ProcessBlockSingle (a single-precision host's float buffers)
// run the same code, templated only on the host's sample type.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Halvorine.h"
#include "LimiterKernels.h"

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x40;
constexpr uint32_t kAllChannels = (1u << kNumChannels) - 1;

// Stands in for a channel the platform keeps no record of: never connected,
// and no input is its scratch buffer.
double gNoSample = 0.0;
const IChannelData kNoRecord{nullptr, &gNoSample, nullptr, nullptr, false};

int Diff(uint32_t a, uint32_t b) { return static_cast<int>(a - b); }

// to[c] = from[c] + n for the twelve channels, two pointers to a vector.
void AdvancePointers(double** to, double* const* from, int n)
{
  static_assert(sizeof(double*) == 8 && kNumChannels % 2 == 0, "pointers go two to a vector");
  const __m128i bytes = _mm_set1_epi64x(static_cast<long long>(n) * static_cast<long long>(sizeof(double)));
  for (int c = 0; c < kNumChannels; c += 2)
  {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c), _mm_add_epi64(p, bytes));
  }
}
} // namespace

// The parameter members of a channel, as the block reads them.
inline void Halvorine::ReadChannelSettings(int c, bool updates, BlockSettings& s) const
{
  const bool audible = mAudible[c].load(kRelaxed);
  s.drive[c] = mDriveLin[c].load(kRelaxed);
  s.ceiling[c] = mChanCeiling[c].load(kRelaxed);
  s.audible[c] = static_cast<float>(audible);
  s.dryOut[c] = s.bypass | mChanBypass[c].load(kRelaxed);
  s.updates[c] = updates;
  s.unity[c] = s.trimIsOne & audible;
}

// A channel's hold, framesDone frames on; the marker goes back to 1 when it ends.
inline void Halvorine::CountHold(int c, int framesDone)
{
  int hold = mHoldCount[c].load(kRelaxed) - framesDone;
  if (hold <= 0)
  {
    hold = 0;
    mHeldGainMeter[c].store(1.f, kRelaxed);
    mHoldMask &= ~(1u << c);
  }
  mHoldCount[c].store(hold, kRelaxed);
}

void Halvorine::ProcessBlock(double** inputs, double** outputs, int nFrames) { Process(inputs, outputs, nFrames); }

bool Halvorine::ProcessBlockSingle(float** inputs, float** outputs, int nFrames)
{
  Process(inputs, outputs, nFrames);
  return true;
}

template <class T>
void Halvorine::Process(T** inputs, T** outputs, int nFrames)
{
  constexpr bool kDouble = std::is_same_v<T, double>;
  const unsigned int csrAtStart = _mm_getcsr();
  _mm_setcsr(csrAtStart | kFlushToZero | kDenormalsAreZero);

  if (!mOutRecord[0])
  {
    for (int c = 0; c < kNumChannels; ++c)
    {
      const IChannelData* in = GetChannelData(kInput, c);
      const IChannelData* out = GetChannelData(kOutput, c);
      mInRecord[c] = in ? in : &kNoRecord;
      mOutRecord[c] = out ? out : &kNoRecord;
    }
  }
  // The cursors end past the block's frames (none when nothing is processed).
  // Bit c of updated: channel c's output is connected (channel 1 is always
  // updated); of scratch: a double input is the platform's silent scratch.
  const bool process = nFrames > 0 && mReady;
  const int advance = process ? nFrames : 0;
  uint32_t updated = 1u;
#pragma GCC unroll 12
  for (int c = 0; c < kNumChannels; ++c)
  {
    const bool connected = mOutRecord[c]->mConnected;
    mOutputConnected[c].store(connected, kRelaxed);
    updated |= static_cast<uint32_t>(connected) << c;
  }
  uint32_t scratch = 0u;
  if constexpr (kDouble)
  {
    if (updated != kAllChannels)
    {
      // Channel 1 is always updated, so it never rests whatever its input.
#pragma GCC unroll 11
      for (int c = 1; c < kNumChannels; ++c) scratch |= static_cast<uint32_t>(inputs[c] == mInRecord[c]->mScratch) << c;
    }
  }
  if constexpr (kDouble)
  {
    AdvancePointers(mInCursor, inputs, advance);
    AdvancePointers(mOutCursor, outputs, advance);
  }
  else
  {
    std::fill(mInCursor, mInCursor + kNumChannels, nullptr);
    std::fill(mOutCursor, mOutCursor + kNumChannels, nullptr);
  }

  if (nFrames > 0 && !mReady)
  {
    // No set-up has run: nothing to limit with, so the block is silent.
    for (int c = 0; c < kNumChannels; ++c) std::fill(outputs[c], outputs[c] + nFrames, T(0));
  }
  else if (process)
  {
    BlockSettings s;
    s.len = mLookAheadLen;
    s.minUpdate = mMinUpdateSamples;
    s.hold = mHoldSamples;
    s.curveMaxGain = mCurveMaxGain.load(kRelaxed);
    s.releaseCoef = mReleaseCoef.load(kRelaxed);
    s.releaseRetain = mReleaseRetain.load(kRelaxed);
    s.outTrim = mOutTrimLin.load(kRelaxed);
    s.bypass = mBypass.load(kRelaxed);
    s.trimIsOne = s.outTrim == 1.f;
    const uint32_t resting = SilentScratchInputs(inputs, nFrames, kAllChannels & ~updated, scratch);
    if (resting != mRestingMask || resting != mRunningFor) SortChannels(resting);
    const int* running = mRunning;
    const int nRunning = mNumRunning;
    if (nRunning == kNumChannels)
    {
      // Every channel runs: the list is 0 to 11, and the unrolled reads index nothing.
#pragma GCC unroll 12
      for (int c = 0; c < kNumChannels; ++c) ReadChannelSettings(c, (updated >> c) & 1u, s);
    }
    else
    {
      for (int i = 0; i < nRunning; ++i)
      {
        const int c = running[i];
        ReadChannelSettings(c, (updated >> c) & 1u, s);
      }
    }

    const int historyLen = s.len + kChunk;
    for (int offset = 0; offset < nFrames;)
    {
      const ChunkPlace place = PlaceChunk(nFrames - offset, s.len);
      LimitChunk(inputs, offset, running, nRunning, place, s);
      WriteChunk(outputs, offset, running, nRunning, place, s);
      const int n = place.n;
      offset += n;
      mFrameIndex += static_cast<uint32_t>(n);
      mHistoryPos += n;
      if (mHistoryPos == historyLen) mHistoryPos = 0;
      mLookAheadPos -= n;
      if (mLookAheadPos < 0) mLookAheadPos += mLookAheadLen;
      mDelayComp->AdvanceIndex(n);
    }
    if (mRestingMask && !RestIsSettled(s)) RestChannels(nFrames, s);
  }

  // Only channels whose hold may still run, or whose marker may not be back
  // at 1 yet, have anything to count.
  const int framesDone = std::max(nFrames, 0);
  if (mHoldMask == kAllChannels)
  {
#pragma GCC unroll 12
    for (int c = 0; c < kNumChannels; ++c) CountHold(c, framesDone);
  }
  else
  {
    for (uint32_t holds = mHoldMask; holds; holds &= holds - 1) CountHold(__builtin_ctz(holds), framesDone);
  }
  mMetersReady.store(true, kRelaxed);

  // Leave both modes as the host had them.
  const unsigned int modes = kFlushToZero | kDenormalsAreZero;
  _mm_setcsr((_mm_getcsr() & ~modes) | (csrAtStart & modes));
}

// Of the channels in candidates, those whose input is the platform's silent
// scratch buffer. The platform zeroes it for every block. A double input is
// it if it is the record's scratch (scratch, found at the block's start); a
// float host's scratch buffer is not in the record: its samples are looked at.
template <class T>
uint32_t Halvorine::SilentScratchInputs(T** inputs, int nFrames, uint32_t candidates, uint32_t scratch) const
{
  if constexpr (std::is_same_v<T, double>)
  {
    return candidates & scratch;
  }
  else
  {
    uint32_t silent = 0;
    for (; candidates; candidates &= candidates - 1)
    {
      const int c = __builtin_ctz(candidates);
      if (limiter::AllZeroBits(inputs[c], nFrames)) silent |= 1u << c;
    }
    return silent;
  }
}

// The channels in resting rest this block, the others run (mRunning, in
// channel order); the block calls this only when the resting set changes. A
// channel that stops resting wakes.
void Halvorine::SortChannels(uint32_t resting)
{
  mNumRunning = 0;
  for (uint32_t runs = kAllChannels & ~resting; runs; runs &= runs - 1) mRunning[mNumRunning++] = __builtin_ctz(runs);
  mRunningFor = resting;
  for (uint32_t woken = mRestingMask & ~resting; woken; woken &= woken - 1) Wake(__builtin_ctz(woken));
  const int historyLen = mLookAheadLen + kChunk;
  for (uint32_t started = resting & ~mRestingMask; started; started &= started - 1)
  {
    const int c = __builtin_ctz(started);
    mRestFrames[c] = (mUnrunMask >> c) & 1u ? historyLen : 0;
  }
  mRestingMask = resting;
  mUnrunMask &= resting;
}

// A chunk ends where the ring wraps, so that its entering samples lie in a
// row; the leaving samples and the dry line may wrap inside it.
inline Halvorine::ChunkPlace Halvorine::PlaceChunk(int nFrames, int len) const
{
  const int historyLen = len + kChunk;
  ChunkPlace place;
  place.n = std::min({kChunk, nFrames, historyLen - mHistoryPos});
  place.enterFrame = mFrameIndex;
  place.enterSlot = mHistoryPos;
  place.leaveFrame = mFrameIndex - static_cast<uint32_t>(len);
  place.leaveSlot = mHistoryPos >= len ? mHistoryPos - len : mHistoryPos - len + historyLen;
  place.leaveRow = std::min(place.n, historyLen - place.leaveSlot);
  place.drySlot = mDelayComp->mIndex;
  place.dryRow = std::min(place.n, len - place.drySlot);
  place.lastDrySlot = place.n > place.dryRow ? place.n - place.dryRow - 1 : place.drySlot + place.n - 1;
  return place;
}

template <class T>
void Halvorine::WriteChunk(T** outputs, int offset, const int* running, int nRunning, const ChunkPlace& place,
                           const BlockSettings& s)
{
  const int n = place.n;
  for (int i = 0; i < nRunning; ++i)
  {
    const int c = running[i];
    T* out = outputs[c] + offset;
    if (s.dryOut[c])
    {
      // The delayed input as it came in: no trim, whatever the isolate switches say.
      limiter::WriteDry(out, mDryChunk[c], n);
      mSegments[c].DropBefore(place.leaveFrame + static_cast<uint32_t>(n - 1));
      mOutSample[c] = mDryChunk[c][n - 1];
      continue;
    }
    if (s.unity[c])
      WriteLimited<true>(c, out, place, s);
    else
      WriteLimited<false>(c, out, place, s);
    mOutSample[c] = static_cast<float>(out[n - 1]);
  }
}

// The leaving samples of a chunk, each times the gain of its segment, in
// runs that keep to one segment and one row of the ring.
template <bool kUnity, class T>
void Halvorine::WriteLimited(int c, T* out, const ChunkPlace& place, const BlockSettings& s)
{
  SegmentQueue& q = mSegments[c];
  const float* ring = mLookAheadBuf[c].data() + 1;
  const int n = place.n;
  const int row = place.leaveRow;
  const float trim = s.outTrim;
  const float audible = s.audible[c];
  // Segments hold distinct, rising frames: once the first run has dropped
  // those already gone, a segment goes when its newest sample has left.
  q.DropBefore(place.leaveFrame);
  for (int t = 0; t < n;)
  {
    const float* leaving = t < row ? ring + place.leaveSlot + t : ring + (t - row);
    const uint32_t frame = place.leaveFrame + static_cast<uint32_t>(t);
    int run = (t < row ? row : n) - t;
    if (q.mCount == 0)
    {
      limiter::WritePlain<kUnity>(out + t, leaving, run, trim, audible, n - (t + run) >= 4);
      t += run;
      continue;
    }
    const GainSegment& g = q.Front();
    const int beforeOldest = Diff(g.mNewest - static_cast<uint32_t>(g.mLength - 1), frame);
    if (beforeOldest > 0)
    {
      // Samples that got no gain: they entered while the channel was not updated.
      run = std::min(run, beforeOldest);
      limiter::WritePlain<kUnity>(out + t, leaving, run, trim, audible, n - (t + run) >= 4);
      t += run;
      continue;
    }
    const int k = Diff(g.mNewest, frame) + 1; // this sample's place in its segment, from the newest
    run = std::min(run, k);
    const bool overrun = n - (t + run) >= 4;
    if (g.mPrevGain < g.mGain)
      limiter::WriteRamp<kUnity>(out + t, leaving, run, k, 1.f / static_cast<float>(g.mLength), g.mPrevGain, g.mGain,
                                 trim, audible, overrun);
    else
      limiter::WriteScaled<kUnity>(out + t, leaving, run, g.mGain, trim, audible, overrun);
    t += run;
    // A segment that ends with the chunk stays queued until the next chunk drops it.
    if (run == k && t < n) q.PopFront();
  }
}

// A zero heard is +0 exactly when 0 x trim is; muted, it is that times 0, +0 as well.
bool Halvorine::ZeroIsHeardAsZero(float outTrim)
{
  const float heard = limiter::TrimAndMute<false>(0.f, outTrim, 1.f);
  uint32_t heardBits;
  std::memcpy(&heardBits, &heard, sizeof heardBits);
  return heardBits == 0;
}

// Whether the resting channels have all settled with their counts stopped
// (and stay so, the output trim keeping a zero +0): their block changes nothing.
bool Halvorine::RestIsSettled(const BlockSettings& s) const
{
  return (mRestingMask & ~mSettledMask) == 0 && (mSettledMask & mCountingMask) == 0 && ZeroIsHeardAsZero(s.outTrim);
}

// The resting channels' block. Once a channel has rested a ring's length
// and more, a block changes nothing of it but its count (until that stops at
// len - 1) and the values of its last frame: the driven zero (+0: the drive
// is a factor of at least 0) and its output, which is a zero times the output
// trim. With a finite trim that is +0 whatever the switches say, so such a
// channel settles: its blocks cost nothing but the count while that runs,
// and nothing at all after, until it wakes.
void Halvorine::RestChannels(int nFrames, BlockSettings& s)
{
  const bool outputIsZero = ZeroIsHeardAsZero(s.outTrim);
  if (!outputIsZero) mSettledMask = 0;
  const int len = s.len;
  const int historyLen = len + kChunk;
  for (uint32_t counting = mSettledMask & mCountingMask; counting; counting &= counting - 1)
  {
    const int c = __builtin_ctz(counting);
    const int count = mSamplesSinceUpdate[c];
    mSamplesSinceUpdate[c] = nFrames >= len - 1 - count ? len - 1 : count + nFrames;
    if (mSamplesSinceUpdate[c] == len - 1) mCountingMask &= ~(1u << c);
  }
  for (uint32_t pending = mRestingMask & ~mSettledMask; pending; pending &= pending - 1)
  {
    const int c = __builtin_ctz(pending);
    ReadChannelSettings(c, false, s);
    const float x = limiter::ZeroIfNotFinite(0.f * s.drive[c]);
    const float out = s.dryOut[c] ? 0.f : limiter::TrimAndMute<false>(0.f, s.outTrim, s.audible[c]);
    if (mRestFrames[c] < historyLen)
    {
      Rest(c, nFrames, s);
      continue;
    }
    // Nothing from before the rest is left: only the count runs on, to len - 1.
    if (mSamplesSinceUpdate[c] < len - 1)
    {
      const int count = std::max(mSamplesSinceUpdate[c], 0);
      mSamplesSinceUpdate[c] = nFrames >= len - 1 - count ? len - 1 : count + nFrames;
      mSegments[c].mCount = 0;
      mDrySample[c] = 0.f;
    }
    if (outputIsZero)
    {
      mSettledMask |= 1u << c;
      if (mSamplesSinceUpdate[c] < len - 1)
        mCountingMask |= 1u << c;
      else
        mCountingMask &= ~(1u << c);
    }
    mPrevSample[c] = x;
    mInSample[c] = x;
    mOutSample[c] = out;
  }
}

// A resting channel's block: the count runs on (it stops at len - 1, as for
// any channel that is not updated), the peak stands (the samples are zeros),
// and the values of the block's last frame are what the frame-by-frame
// limiter would leave: its driven zero, and the dry and output values of the
// sample leaving then, which entered before the rest while the rest is no
// longer than the look-ahead, and is a zero after that.
void Halvorine::Rest(int c, int nFrames, const BlockSettings& s)
{
  const int len = s.len;
  const int historyLen = len + kChunk;
  mRestFrames[c] = nFrames >= historyLen - mRestFrames[c] ? historyLen : mRestFrames[c] + nFrames;
  const int count = std::clamp(mSamplesSinceUpdate[c], 0, len - 1);
  mSamplesSinceUpdate[c] = nFrames >= len - 1 - count ? len - 1 : count + nFrames;
  const float x = limiter::ZeroIfNotFinite(0.f * s.drive[c]);
  mPrevSample[c] = x;
  mInSample[c] = x;

  if (mRestFrames[c] > len)
  {
    // Every sample from before the rest has left the ring, and with it every
    // pending segment (none is made during a rest).
    mSegments[c].mCount = 0;
    mDrySample[c] = 0.f;
    mOutSample[c] = s.dryOut[c] ? 0.f : limiter::TrimAndMute<false>(0.f, s.outTrim, s.audible[c]);
    return;
  }
  // The positions are past the block: the last frame's dry slot and the
  // ring slot of the sample that left at it.
  const int dryIdx = (mDelayComp->mIndex == 0 ? len : mDelayComp->mIndex) - 1;
  mDrySample[c] = mDelayComp->mDelayBuffers[c][static_cast<size_t>(dryIdx)];
  if (s.dryOut[c])
  {
    mOutSample[c] = mDrySample[c];
    return;
  }
  ChunkPlace last{};
  last.n = 1;
  last.leaveFrame = mFrameIndex - 1u - static_cast<uint32_t>(len);
  const int lastSlot = (mHistoryPos == 0 ? historyLen : mHistoryPos) - 1;
  last.leaveSlot = lastSlot >= len ? lastSlot - len : lastSlot - len + historyLen;
  last.leaveRow = 1;
  float v[4]; // room for a whole vector, though only the first is written
  if (s.unity[c])
    WriteLimited<true>(c, v, last, s);
  else
    WriteLimited<false>(c, v, last, s);
  mOutSample[c] = v[0];
}

namespace
{
// Zeros the count slots before pos of a ring of size slots.
void ZeroBefore(float* ring, int size, int pos, int count)
{
  if (count <= pos)
  {
    std::fill(ring + pos - count, ring + pos, 0.f);
    return;
  }
  std::fill(ring, ring + pos, 0.f);
  std::fill(ring + size - (count - pos), ring + size, 0.f);
}
} // namespace

// The zeros the rested frames would have written, into the ring and the dry line.
void Halvorine::Wake(int c)
{
  const int len = mLookAheadLen;
  const int historyLen = len + kChunk;
  const int rested = mRestFrames[c];
  ZeroBefore(mLookAheadBuf[c].data() + 1, historyLen, mHistoryPos, std::min(rested, historyLen));
  ZeroBefore(mDelayComp->mDelayBuffers[c].data(), len, mDelayComp->mIndex, std::min(rested, len));
  mRestingMask &= ~(1u << c);
  mSettledMask &= ~(1u << c);
}
