// VST3 component state: the platform's state block (the parameter values),
// then the host-bypass flag as a 4-byte little-endian integer.
//
// Restore: the host's stream is read in 128-byte pieces until a read gives
// nothing or fails; the block is restored from those bytes; the stream is then
// moved to where the block ended (counted from where the state began, which
// need not be the stream's start) and the flag is read from there (0 unless 4
// bytes arrive). A block too short to hold every value ends at no known
// position: its flag is not looked for and stays 0.

#include <algorithm>

#include "IPlugVST3.h"

using namespace vst3;

namespace
{
constexpr int32 kReadPiece = 128;

int32 DecodeInt32LE(const uint8 bytes[4])
{
  const uint32 u = uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
  return static_cast<int32>(u);
}
} // namespace

tresult IPlugVST3::GetComponentState(IBStream* state)
{
  if (!state) return kInvalidArgument;
  IByteChunk chunk;
  if (!SerializeState(chunk)) return kResultFalse;
  const uint32 flag = mHostBypass.load(std::memory_order_relaxed) ? 1 : 0;
  const uint8 flagBytes[4] = {uint8(flag), uint8(flag >> 8), uint8(flag >> 16), uint8(flag >> 24)};
  chunk.PutBytes(flagBytes, 4);

  int32 written = 0;
  if (state->write(chunk.GetData(), chunk.Size(), &written) != kResultOk || written != chunk.Size())
    return kResultFalse;
  return kResultOk;
}

tresult IPlugVST3::SetComponentState(IBStream* state)
{
  if (!state) return kInvalidArgument;

  int64 start = 0;
  if (state->tell(&start) != kResultOk || start < 0) start = 0;

  IByteChunk chunk;
  uint8 piece[kReadPiece] = {};
  while (chunk.Size() < kVST3MaxStateBytes)
  {
    int32 got = 0;
    if (state->read(piece, kReadPiece, &got) != kResultOk || got <= 0) break;
    chunk.PutBytes(piece, std::min(got, kReadPiece));
  }

  const int pos = UnserializeState(chunk, 0);

  int32 flag = 0;
  if (pos >= 0)
  {
    int64 at = 0;
    uint8 flagBytes[4] = {};
    if (state->seek(start + pos, IBStream::kIBSeekSet, &at) == kResultOk)
    {
      int32 got = 0;
      // The values stay applied, but the host learns that the state is incomplete.
      if (state->read(flagBytes, 4, &got) != kResultOk) return kResultFalse;
      if (got == 4) flag = DecodeInt32LE(flagBytes);
    }
    else if (chunk.GetBytes(flagBytes, 4, pos) >= 0)
    {
      // A stream that cannot seek: the flag is among the bytes already read.
      flag = DecodeInt32LE(flagBytes);
    }
  }

  mHostBypass.store(flag != 0, std::memory_order_relaxed);
  SyncControllerValues();
  OnRestoreState();
  return kResultOk;
}
