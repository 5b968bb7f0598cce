#pragma once
// The built VST2 library driven without the host's loader: dlopen, the entry
// and the header's function pointers, so the tests can also break the host
// contract on purpose. Host calls are recorded.

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vst2/VST2Interface.h"

#ifndef HALVORINE_VST2_LIBRARY
#error "HALVORINE_VST2_LIBRARY must name the built library"
#endif

class VST2RawHarness
{
public:
  struct Call
  {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
  };

  VST2RawHarness()
  {
    // Kept mapped after dlclose, as the host's loader does: the libraries it
    // pulls in free their start-up allocations only at process exit.
    mLibrary = dlopen(HALVORINE_VST2_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!mLibrary) return;
    auto entry = reinterpret_cast<vst2::PluginEntryProc>(dlsym(mLibrary, vst2::kEntryName));
    if (!entry) return;
    sCurrent = this;
    mEffect = entry(&VST2RawHarness::HostCallback);
    sCurrent = nullptr;
    if (mEffect) mEffect->user = this;
  }

  ~VST2RawHarness()
  {
    if (mEffect) Dispatch(vst2::effClose);
    if (mLibrary) dlclose(mLibrary);
  }

  VST2RawHarness(const VST2RawHarness&) = delete;
  VST2RawHarness& operator=(const VST2RawHarness&) = delete;

  vst2::AEffect* Effect() const { return mEffect; }
  void* Library() const { return mLibrary; }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f)
  {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
  }

  std::string DispatchString(int32_t opcode, int32_t index = 0)
  {
    char buf[256];
    std::memset(buf, 0, sizeof(buf));
    Dispatch(opcode, index, 0, buf);
    return buf;
  }

  int Count(int32_t opcode) const
  {
    int n = 0;
    for (const Call& c : mCalls) n += c.opcode == opcode;
    return n;
  }

  std::vector<Call> mCalls;
  // Run for every host call after it is recorded, e.g. to answer with a call back.
  std::function<void(const Call&)> mOnCall;

private:
  static intptr_t HostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
  {
    VST2RawHarness* self = effect && effect->user ? static_cast<VST2RawHarness*>(effect->user) : sCurrent;
    if (self) self->mCalls.push_back({opcode, index, value, opt});
    if (self && self->mOnCall) self->mOnCall(Call{opcode, index, value, opt});
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
  }

  static inline VST2RawHarness* sCurrent = nullptr;
  void* mLibrary = nullptr;
  vst2::AEffect* mEffect = nullptr;
};
