// libFuzzer target: the VST3 component's setState, fed any bytes through a
// host stream that may misbehave. The input's first five bytes set up the
// stream, the rest is its content:
//   [0] flags: 1 seek fails, 2 tell fails, 4 reads claim more bytes than
//       they deliver
//   [1] most bytes a read delivers (0: as many as asked)
//   [2..3] little-endian position from which reads fail (0xFFFF: never)
//   [4] bytes of the host's own data before the state (the stream starts there)
// Afterwards every parameter must be in range, the saved state must be a
// valid one, and a valid state restored next must save byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzStateChecks.h"
#include "PluginBase.h"
#include "VST3HostObjects.h"

using namespace vst3;
using fuzzstate::Check;

namespace
{
class FuzzStream : public vst3host::HostMemoryStream
{
public:
  using HostMemoryStream::HostMemoryStream;
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    const tresult r = HostMemoryStream::read(buffer, numBytes, numBytesRead);
    if (mOverReport && numBytesRead && *numBytesRead > 0) *numBytesRead += numBytes;
    return r;
  }
  tresult tell(int64* pos) override { return mFailTell ? kResultFalse : HostMemoryStream::tell(pos); }
  bool mOverReport = false;
  bool mFailTell = false;
};

std::vector<uint8_t> SaveState(IComponent& component)
{
  vst3host::HostMemoryStream out;
  Check(component.getState(&out) == kResultOk, "getState failed");
  return out.mData;
}

void CheckHostView(IPlugVST3& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
    fuzzstate::CheckNormalized(plug.getParamNormalized(static_cast<ParamID>(i)), i);
  const double bypass = plug.getParamNormalized(kVST3BypassParamID);
  Check(bypass == 0.0 || bypass == 1.0, "host bypass neither off nor on", -1, bypass);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  constexpr size_t kHeader = 5;
  if (size < kHeader) return 0;
  const uint8_t flags = data[0];
  const std::vector<uint8_t> content(data + kHeader, data + size);

  // One instance for the whole run (making one costs far more than a
  // restore); every input starts from the same state.
  static IPlugVST3* plug = [] {
    IPlugVST3* p = MakePlug(InstanceInfo{});
    p->initialize(nullptr);
    return p;
  }();
  IComponent& component = *plug;
  static const std::vector<uint8_t> initial = SaveState(component);
  vst3host::HostMemoryStream initialStream(initial);
  Check(component.setState(&initialStream) == kResultOk, "the initial state was refused");

  FuzzStream stream(content);
  stream.mFailSeek = flags & 1;
  stream.mFailTell = flags & 2;
  stream.mOverReport = flags & 4;
  stream.mMaxBytesPerRead = data[1];
  const int failAt = data[2] | data[3] << 8;
  const int64 start = std::min<int64>(data[4], static_cast<int64>(content.size()));
  stream.mFailReadsFrom = failAt == 0xFFFF ? -1 : start + failAt;
  stream.mPos = start;
  const tresult r = component.setState(&stream);
  Check(r == kResultOk || r == kResultFalse, "setState gave an unexpected result", -1, r);

  fuzzstate::CheckParams(*plug);
  CheckHostView(*plug);
  const std::vector<uint8_t> saved = SaveState(component);
  Check(saved.size() == 8u * plug->NParams() + 4, "saved state of the wrong size", -1, double(saved.size()));
  fuzzstate::CheckBlock(*plug, saved.data(), saved.size());
  Check(saved[saved.size() - 4] <= 1 && !saved[saved.size() - 3] && !saved[saved.size() - 2] && !saved.back(),
        "saved host-bypass flag neither 0 nor 1");

  // A valid state (block and flag) restored next comes back byte for byte.
  std::vector<uint8_t> valid = fuzzstate::ValidBlock(*plug, data, size);
  const uint8_t flag = size & 1;
  valid.insert(valid.end(), {flag, 0, 0, 0});
  vst3host::HostMemoryStream validStream(valid);
  Check(component.setState(&validStream) == kResultOk, "a valid state was refused");
  const std::vector<uint8_t> again = SaveState(component);
  fuzzstate::CheckSame(valid, again.data(), again.size());
  for (int i = 0; i < plug->NParams(); ++i)
    Check(plug->getParamNormalized(static_cast<ParamID>(i)) == plug->GetParam(i)->GetNormalized(),
          "host view lags the restored value", i);
  return 0;
}
