// libFuzzer target: the AAX chunk (SetChunk) with any bytes. The input's first
// byte shapes the host's chunk record, the rest is its data:
//   bit 0: the record carries another chunk ID (must be refused, nothing changes)
//   bit 1: the record's size field is negative
//   bits 2-7: how many bytes fewer than it holds the record's size field claims
// Afterwards every parameter must be in range, the chunk handed out must be a
// valid one, and a valid chunk set next must come back byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzStateChecks.h"
#include "PluginBase.h"
#include "aax/AAXDescription.h"

using namespace aax;
using fuzzstate::Check;

namespace
{
// A chunk record of the header plus exactly n data bytes, as a host allocates it.
struct Record
{
  explicit Record(size_t n) : mBytes(new uint8_t[kChunkHeaderSize + n]()), mSize(n) {}
  PlugInChunk* Get() { return reinterpret_cast<PlugInChunk*>(mBytes.get()); }
  std::unique_ptr<uint8_t[]> mBytes;
  size_t mSize;
};

std::vector<uint8_t> GetChunk(IPlugAAX& plug, uint32_t id)
{
  uint32_t size = 0;
  Check(plug.GetChunkSize(id, &size) == kSuccess, "no chunk size");
  Record record(size);
  Check(plug.GetChunk(id, record.Get()) == kSuccess, "no chunk");
  Check(record.Get()->mSize == static_cast<int32_t>(size), "chunk size and data disagree");
  const uint8_t* p = ChunkData(record.Get());
  return std::vector<uint8_t>(p, p + size);
}

void CheckHostView(IPlugAAX& plug)
{
  for (int i = 0; i <= plug.NParams(); ++i)
  {
    std::string id;
    Check(plug.GetParameterIDFromIndex(i, &id) == kSuccess, "no parameter ID", i);
    double normalized = -1.0;
    Check(plug.GetParameterNormalizedValue(id.c_str(), &normalized) == kSuccess, "no host value", i);
    fuzzstate::CheckNormalized(normalized, i);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const size_t n = size - 1;
  // One instance for the whole run (making one costs far more than a
  // restore); every input starts from the same state.
  static IPlugAAX* plug = static_cast<IPlugAAX*>(CreateEffectParameters());
  Check(plug != nullptr, "no instance");
  const uint32_t id = static_cast<uint32_t>(plug->GetUniqueID());
  static const std::vector<uint8_t> initial = GetChunk(*plug, id);
  Record initialRecord(initial.size());
  std::memcpy(ChunkData(initialRecord.Get()), initial.data(), initial.size());
  initialRecord.Get()->mSize = static_cast<int32_t>(initial.size());
  Check(plug->SetChunk(id, initialRecord.Get()) == kSuccess, "the initial chunk was refused");
  const std::vector<uint8_t>& before = initial;

  Record record(n);
  if (n > 0) std::memcpy(ChunkData(record.Get()), data + 1, n);
  const size_t shortBy = std::min<size_t>(shape >> 2, n);
  record.Get()->mSize = (shape & 2) ? -1 - static_cast<int32_t>(n) : static_cast<int32_t>(n - shortBy);
  record.Get()->mChunkID = (shape & 1) ? id ^ (1u + shape) : id;
  const int32_t r = plug->SetChunk(record.Get()->mChunkID, record.Get());
  if (shape & 1)
  {
    Check(r == kErrorInvalidChunkID, "a chunk under another ID was not refused", -1, r);
    fuzzstate::CheckSame(before, GetChunk(*plug, id).data(), before.size());
  }
  else
  {
    Check(r == kSuccess, "SetChunk failed", -1, r);
  }

  fuzzstate::CheckParams(*plug);
  CheckHostView(*plug);
  const std::vector<uint8_t> saved = GetChunk(*plug, id);
  Check(saved.size() == 8u * plug->NParams(), "chunk of the wrong size", -1, double(saved.size()));
  fuzzstate::CheckBlock(*plug, saved.data(), saved.size());

  const std::vector<uint8_t> valid = fuzzstate::ValidBlock(*plug, data, size);
  Record validRecord(valid.size());
  std::memcpy(ChunkData(validRecord.Get()), valid.data(), valid.size());
  validRecord.Get()->mSize = static_cast<int32_t>(valid.size());
  validRecord.Get()->mChunkID = id;
  Check(plug->SetChunk(id, validRecord.Get()) == kSuccess, "a valid chunk was refused");
  const std::vector<uint8_t> again = GetChunk(*plug, id);
  fuzzstate::CheckSame(valid, again.data(), again.size());
  return 0;
}
