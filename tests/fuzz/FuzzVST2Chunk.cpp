// libFuzzer target: the VST2 chunk (effSetChunk) with any bytes. Afterwards
// every parameter must be in range, the chunk handed out must be a valid
// one, and a valid chunk set next must come back byte for byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzStateChecks.h"
#include "PluginBase.h"

using namespace vst2;
using fuzzstate::Check;

namespace
{
intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
  return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<uint8_t> GetChunk(AEffect* e)
{
  void* ptr = nullptr;
  const intptr_t n = e->dispatcher(e, effGetChunk, 0, 0, &ptr, 0.f);
  Check(n > 0 && ptr, "no chunk handed out", -1, static_cast<double>(n));
  const uint8_t* p = static_cast<const uint8_t*>(ptr);
  return std::vector<uint8_t>(p, p + n);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // One instance for the whole run (making one costs far more than a
  // restore); every input starts from the same state.
  static IPlugVST2* plug = [] {
    InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(&QuietHost);
    IPlugVST2* p = MakePlug(info);
    p->CompleteConstruction();
    return p;
  }();
  AEffect* e = plug->GetAEffect();
  static std::vector<uint8_t> initial = GetChunk(e);
  Check(e->dispatcher(e, effSetChunk, 0, static_cast<intptr_t>(initial.size()), initial.data(), 0.f) == 1,
        "the initial chunk was refused");

  // The host's chunk, in a block of exactly its size.
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(chunk.get(), data, size);
  e->dispatcher(e, effSetChunk, static_cast<int32_t>(size & 1), static_cast<intptr_t>(size), chunk.get(), 0.f);

  fuzzstate::CheckParams(*plug);
  for (int i = 0; i < e->numParams; ++i) fuzzstate::CheckNormalized(e->getParameter(e, i), i);
  const std::vector<uint8_t> saved = GetChunk(e);
  Check(saved.size() == 8u * plug->NParams(), "chunk of the wrong size", -1, double(saved.size()));
  fuzzstate::CheckBlock(*plug, saved.data(), saved.size());

  std::vector<uint8_t> valid = fuzzstate::ValidBlock(*plug, data, size);
  Check(e->dispatcher(e, effSetChunk, 0, static_cast<intptr_t>(valid.size()), valid.data(), 0.f) == 1,
        "a valid chunk was refused");
  const std::vector<uint8_t> again = GetChunk(e);
  fuzzstate::CheckSame(valid, again.data(), again.size());
  return 0;
}
