// The component and audio-processor roles of the VST3 adapter: identity of
// the object, lifecycle, buses and set-up. Processing, the controller role and
// state live in the other IPlugVST3*.cpp files.

#include "IPlugVST3.h"

#include <algorithm>
#include <cmath>

#include "VST3Util.h"

using namespace vst3;

IPlugVST3::IPlugVST3(const InstanceInfo&, const Config& config)
    : IPlugAPIBase(config, kAPIVST3), IPlugProcessor(config, kAPIVST3),
      mControllerValues(new std::atomic<double>[static_cast<size_t>(config.nParams > 0 ? config.nParams : 0) + 2])
{
  for (int i = 0; i < NParams() + 2; ++i) mControllerValues[i].store(0.0, std::memory_order_relaxed);

  // Default layout: the configuration with the most buses, the later one on a
  // tie. Every configuration here has one bus each way, so it is the last.
  int nIn = 0, nOut = 0;
  for (int i = 0; i < NIOConfigs(); ++i)
  {
    nIn = GetIOConfig(i).nIn;
    nOut = GetIOConfig(i).nOut;
  }
  mBusArrangement[vst3::kInput] = SpeakerArrForChannels(nIn);
  mBusArrangement[vst3::kOutput] = SpeakerArrForChannels(nOut);
  mBusChannels[vst3::kInput] = nIn;
  mBusChannels[vst3::kOutput] = nOut;
}

IPlugVST3::~IPlugVST3()
{
  if (mComponentHandler) mComponentHandler->release();
  if (mHostContext) mHostContext->release();
}

// ---- FUnknown -------------------------------------------------------------------

tresult IPlugVST3::queryInterface(const TUID iid, void** obj)
{
  if (!obj) return kInvalidArgument;
  void* p = nullptr;
  if (FUnknown::iid.Equals(iid) || vst3::IPluginBase::iid.Equals(iid) || IComponent::iid.Equals(iid))
    p = static_cast<IComponent*>(this);
  else if (IAudioProcessor::iid.Equals(iid))
    p = static_cast<IAudioProcessor*>(this);
  else if (IEditController::iid.Equals(iid))
    p = static_cast<IEditController*>(this);
  else if (IUnitInfo::iid.Equals(iid))
    p = static_cast<IUnitInfo*>(this);
  *obj = p;
  if (!p) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 IPlugVST3::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 IPlugVST3::release()
{
  const uint32 n = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

// ---- IPluginBase ------------------------------------------------------------------

tresult IPlugVST3::initialize(FUnknown* context)
{
  // A host may initialise the object once per role; the first call counts.
  if (mInitialized) return kResultOk;
  mInitialized = true;
  if (context)
  {
    context->addRef();
    mHostContext = context;
  }
  OnParamReset(kSourceReset);
  SyncControllerValues();
  return kResultOk;
}

tresult IPlugVST3::terminate()
{
  if (mComponentHandler) mComponentHandler->release();
  mComponentHandler = nullptr;
  if (mHostContext) mHostContext->release();
  mHostContext = nullptr;
  mInitialized = false;
  return kResultOk;
}

// ---- IComponent -------------------------------------------------------------------

tresult IPlugVST3::getControllerClassId(TUID classId)
{
  // Single component: there is no separate controller class.
  if (classId) std::memset(classId, 0, sizeof(TUID));
  return kResultFalse;
}

tresult IPlugVST3::setIoMode(IoMode) { return kResultOk; }

int32 IPlugVST3::getBusCount(MediaType type, BusDirection dir)
{
  return type == kAudio && (dir == vst3::kInput || dir == vst3::kOutput) ? 1 : 0;
}

tresult IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  if (type != kAudio || (dir != vst3::kInput && dir != vst3::kOutput) || index != 0) return kInvalidArgument;
  std::memset(&bus, 0, sizeof(bus));
  bus.mediaType = kAudio;
  bus.direction = dir;
  bus.channelCount = mBusChannels[dir];
  Utf8ToUtf16(dir == vst3::kInput ? "Input" : "Output", bus.name, 128);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult IPlugVST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool)
{
  if (type != kAudio || (dir != vst3::kInput && dir != vst3::kOutput) || index != 0) return kInvalidArgument;
  return kResultOk;
}

tresult IPlugVST3::setActive(TBool state)
{
  SetUpScope setUp(*this);
  OnActivate(state != 0);
  mActive.store(state != 0, std::memory_order_relaxed);
  return kResultOk;
}

// ---- IAudioProcessor ------------------------------------------------------------------

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts)
{
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
  // Matched by channel count: any layout of a supported width is taken as given.
  const int nIn = SpeakerCount(inputs[0]);
  const int nOut = SpeakerCount(outputs[0]);
  if (nIn == 0 || nIn != nOut || !LegalIO(nIn, nOut)) return kResultFalse;
  if (mActive.load(std::memory_order_relaxed)) return kResultFalse;
  mBusArrangement[vst3::kInput] = inputs[0];
  mBusArrangement[vst3::kOutput] = outputs[0];
  mBusChannels[vst3::kInput] = nIn;
  mBusChannels[vst3::kOutput] = nOut;
  return kResultTrue;
}

tresult IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  if ((dir != vst3::kInput && dir != vst3::kOutput) || index != 0) return kInvalidArgument;
  arr = mBusArrangement[dir];
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

uint32 IPlugVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }

uint32 IPlugVST3::getTailSamples() { return static_cast<uint32>(GetTailSize()); }

tresult IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) || setup.maxSamplesPerBlock <= 0 ||
      canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    return kInvalidArgument;
  SetUpScope setUp(*this);
  SetSampleRate(setup.sampleRate);
  // Blocks beyond the internal size are processed in pieces, so a huge
  // announced maximum costs no memory.
  SetBlockSize(std::min(setup.maxSamplesPerBlock, kVST3MaxInternalBlock));
  OnReset();
  return kResultOk;
}

tresult IPlugVST3::setProcessing(TBool state)
{
  if (state) return kResultOk;
  SetUpScope setUp(*this);
  OnReset();
  return kResultOk;
}

// getLatencySamples reads the platform's value: only the host needs telling.
void IPlugVST3::InformHostOfLatencyChange()
{
  if (mComponentHandler) mComponentHandler->restartComponent(kLatencyChanged);
}
