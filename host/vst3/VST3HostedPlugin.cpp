// Loading a VST3 module and the host-side view of its identity, parameters
// and presets. Processing, state and the editor: VST3HostedPluginRun.cpp.

#include "VST3HostedPlugin.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "vst3/VST3Util.h"

using namespace vst3;
using namespace vst3host;

namespace
{
// Compared exactly against each class's category to choose the processor class.
constexpr const char* kAudioEffectCategory = "Audio Module Class";

// False for a missing path; stat follows symbolic links.
bool IsDirectory(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

template <class I>
I* Query(FUnknown* obj)
{
  void* p = nullptr;
  // queryInterface adds a reference on success, so callers release what Query returns.
  if (!obj || obj->queryInterface(I::iid.Data(), &p) != kResultOk) return nullptr;
  return static_cast<I*>(p);
}
} // namespace

std::unique_ptr<HostedPlugin> LoadVST3Plugin(const std::string& path, std::string& error)
{
  return VST3HostedPlugin::Open(path, error);
}

std::string VST3HostedPlugin::ModulePath(const std::string& path)
{
  std::string bundle = path;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  // A file path such as the .so comes back unchanged.
  if (!IsDirectory(bundle)) return path;
  const size_t slash = bundle.find_last_of('/');
  std::string stem = bundle.substr(slash == std::string::npos ? 0 : slash + 1);
  // "/x/Foo.vst3/" gives stem "Foo" and "/x/Foo.vst3/Contents/x86_64-linux/Foo.so"; a folder named
  // just ".vst3" keeps its stem.
  if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".vst3") == 0) stem.resize(stem.size() - 5);
  return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

SpeakerArrangement VST3HostedPlugin::ArrangementForChannels(int nChannels)
{
  const SpeakerArrangement arr = SpeakerArrForChannels(nChannels);
  // A nonzero table result is used as is; otherwise the low n bits are set, so 3 gives 0b111.
  // Counts of 64 or more set all bits, because shifting by 64 is undefined.
  if (arr != 0 || nChannels <= 0) return arr;
  return nChannels >= 64 ? ~SpeakerArrangement(0) : (SpeakerArrangement(1) << nChannels) - 1;
}

std::unique_ptr<VST3HostedPlugin> VST3HostedPlugin::Open(const std::string& path, std::string& error)
{
  // On failure the partly built object is destroyed, and its destructor releases whatever Init
  // acquired.
  std::unique_ptr<VST3HostedPlugin> plugin(new VST3HostedPlugin());
  if (!plugin->Init(path, error)) return nullptr;
  return plugin;
}

bool VST3HostedPlugin::Init(const std::string& path, std::string& error)
{
  const std::string modulePath = ModulePath(path);
  // Kept resident after the last close: libraries a module pulls in (the
  // drawing stack) do not free what they allocate at load, so unloading them
  // would leave that memory behind unreachable.
  mModule = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  // With RTLD_NOW, unresolved symbols fail here and not at their first call.
  if (!mModule)
  {
    const char* why = dlerror();
    error = "cannot load " + modulePath + ": " + (why ? why : "unknown error");
    return false;
  }
  // ModuleEntry is optional; only a present entry that returns false stops loading.
  if (auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(mModule, "ModuleEntry")); entry && !entry(mModule))
  {
    error = "ModuleEntry failed";
    return false;
  }
  auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(mModule, "GetPluginFactory"));
  if (!getFactory || !(mFactory = getFactory()))
  {
    error = "no GetPluginFactory in " + modulePath;
    return false;
  }
  // Kept for the Vendor fallback.
  mFactory->getFactoryInfo(&mFactoryInfo);
  if (IPluginFactory3* f3 = Query<IPluginFactory3>(mFactory))
  {
    f3->setHostContext(&mHostApp);
    f3->release();
  }

  IPluginFactory2* f2 = Query<IPluginFactory2>(mFactory);
  bool found = false;
  // The first class in the audio effect category wins; found ends the loop.
  for (int32 i = 0; i < mFactory->countClasses() && !found; ++i)
  {
    PClassInfo info{};
    if (mFactory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, kAudioEffectCategory) != 0)
      continue;
    // Without PClassInfo2, only cid and name are copied, so vendor, version and subCategories stay
    // zeroed: Vendor falls back to the factory and Version and Category are empty.
    if (!f2 || f2->getClassInfo2(i, &mClassInfo) != kResultOk)
    {
      std::memcpy(mClassInfo.cid, info.cid, sizeof(TUID));
      std::memcpy(mClassInfo.name, info.name, sizeof(info.name));
    }
    found = true;
  }
  if (f2) f2->release();
  if (!found)
  {
    error = "no audio effect class in " + modulePath;
    return false;
  }

  void* p = nullptr;
  if (mFactory->createInstance(mClassInfo.cid, IComponent::iid.Data(), &p) != kResultOk || !p)
  {
    error = "cannot create the component";
    return false;
  }
  // The reference from createInstance is released in the destructor.
  mComponent = static_cast<IComponent*>(p);
  if (mComponent->initialize(&mHostApp) != kResultOk)
  {
    error = "component initialize failed";
    return false;
  }
  mProcessor = Query<IAudioProcessor>(mComponent);
  if (!mProcessor)
  {
    error = "the component is no audio processor";
    return false;
  }

  // A combined plug-in answers IEditController on the component itself.
  mController = Query<IEditController>(mComponent);
  if (!mController)
  {
    // A separate controller class: created and initialised on its own, then
    // brought to the component's state.
    TUID cid;
    if (mComponent->getControllerClassId(cid) == kResultOk &&
        mFactory->createInstance(cid, IEditController::iid.Data(), &p) == kResultOk && p)
    {
      mController = static_cast<IEditController*>(p);
      mSeparateController = true;
      mController->initialize(&mHostApp);
      HostMemoryStream state;
      if (mComponent->getState(&state) == kResultOk)
      {
        // getState leaves the position at the end, so the stream is rewound for the controller to
        // read.
        state.mPos = 0;
        mController->setComponentState(&state);
      }
    }
  }
  if (!mController)
  {
    error = "no edit controller";
    return false;
  }
  mController->setComponentHandler(&mHandler);
  // Optional; without it PresetNames is empty.
  mUnitInfo = Query<IUnitInfo>(mController);

  const int32 nParams = mController->getParameterCount();
  for (int32 i = 0; i < nParams; ++i)
  {
    ParameterInfo info{};
    // Parameters whose info query fails are skipped, so indices here may differ from the
    // controller's; IndexOfId maps ids back.
    if (mController->getParameterInfo(i, info) == kResultOk) mParamInfos.push_back(info);
  }
  return true;
}

VST3HostedPlugin::~VST3HostedPlugin()
{
  // The editor is closed and processing stopped before any interface is released, and the handler
  // is detached before the controller goes.
  CloseEditor();
  if (mActive) Stop();
  if (mController)
  {
    mController->setComponentHandler(nullptr);
    // Only a separate controller is terminated here; a combined one ends with the component's
    // terminate.
    if (mSeparateController) mController->terminate();
  }
  if (mUnitInfo) mUnitInfo->release();
  if (mController) mController->release();
  if (mProcessor) mProcessor->release();
  if (mComponent)
  {
    mComponent->terminate();
    mComponent->release();
  }
  if (mFactory)
  {
    if (IPluginFactory3* f3 = Query<IPluginFactory3>(mFactory))
    {
      f3->setHostContext(nullptr);
      f3->release();
    }
    mFactory->release();
  }
  if (mModule)
  {
    // ModuleExit runs before dlclose; RTLD_NODELETE keeps the module mapped after that.
    if (auto exitProc = reinterpret_cast<ModuleExitProc>(dlsym(mModule, "ModuleExit"))) exitProc();
    dlclose(mModule);
  }
}

// ---- identity and layout ------------------------------------------------------------------

std::string VST3HostedPlugin::Name() const { return mClassInfo.name; }

// An empty class vendor falls back to the factory's vendor.
std::string VST3HostedPlugin::Vendor() const { return mClassInfo.vendor[0] ? mClassInfo.vendor : mFactoryInfo.vendor; }

std::string VST3HostedPlugin::Version() const { return mClassInfo.version; }
std::string VST3HostedPlugin::Category() const { return mClassInfo.subCategories; }

std::vector<HostedBusInfo> VST3HostedPlugin::Buses(BusDirection dir) const
{
  std::vector<HostedBusInfo> buses;
  // Audio buses only; a bus whose info fails is skipped, and getBusArrangement's result is not
  // checked.
  const int32 n = mComponent->getBusCount(kAudio, dir);
  for (int32 i = 0; i < n; ++i)
  {
    BusInfo info{};
    if (mComponent->getBusInfo(kAudio, dir, i, info) != kResultOk) continue;
    HostedBusInfo bus;
    bus.name = Utf16ToUtf8(info.name, 128);
    bus.channels = info.channelCount;
    mProcessor->getBusArrangement(dir, i, bus.speakerArrangement);
    buses.push_back(bus);
  }
  return buses;
}

// ---- parameters -----------------------------------------------------------------------------

HostedParamInfo VST3HostedPlugin::GetParamInfo(int index) const
{
  HostedParamInfo out;
  // An out-of-range index gives a default-built HostedParamInfo.
  if (index < 0 || index >= NumParams()) return out;
  const ParameterInfo& info = mParamInfos[static_cast<size_t>(index)];
  out.id = info.id;
  out.name = Utf16ToUtf8(info.title, 128);
  out.units = Utf16ToUtf8(info.units, 128);
  out.defaultNormalized = info.defaultNormalizedValue;
  out.stepCount = info.stepCount;
  out.automatable = (info.flags & ParameterInfo::kCanAutomate) != 0;
  out.isBypass = (info.flags & ParameterInfo::kIsBypass) != 0;
  out.isProgramChange = (info.flags & ParameterInfo::kIsProgramChange) != 0;
  return out;
}

int VST3HostedPlugin::IndexOfId(ParamID id) const
{
  for (int i = 0; i < NumParams(); ++i)
    if (mParamInfos[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

int VST3HostedPlugin::FindFlaggedParam(int32 flag) const
{
  for (int i = 0; i < NumParams(); ++i)
    if (mParamInfos[static_cast<size_t>(i)].flags & flag) return i;
  return -1;
}

double VST3HostedPlugin::GetParamNormalized(int index) const
{
  if (index < 0 || index >= NumParams()) return 0.0;
  return mController->getParamNormalized(mParamInfos[static_cast<size_t>(index)].id);
}

void VST3HostedPlugin::SetParamNormalized(int index, double normalized)
{
  if (index < 0 || index >= NumParams()) return;
  // As hosts do: the controller hears it now, the processor with the next block.
  const ParamID id = mParamInfos[static_cast<size_t>(index)].id;
  mController->setParamNormalized(id, normalized);
  // Offset 0 applies the value from the start of the next block; repeated sets before that add
  // more points to the same queue, up to 64.
  mPending.AddPoint(id, 0, normalized);
}

std::string VST3HostedPlugin::GetParamDisplay(int index, double normalized) const
{
  if (index < 0 || index >= NumParams()) return {};
  String128 text{};
  // A failing conversion gives an empty string, not an error.
  if (mController->getParamStringByValue(mParamInfos[static_cast<size_t>(index)].id, normalized, text) != kResultOk)
    return {};
  return Utf16ToUtf8(text, 128);
}

bool VST3HostedPlugin::ParamFromString(int index, const std::string& text, double& normalized) const
{
  if (index < 0 || index >= NumParams()) return false;
  String128 wide{};
  Utf8ToUtf16(text.c_str(), wide, 128);
  return mController->getParamValueByString(mParamInfos[static_cast<size_t>(index)].id, wide, normalized) == kResultOk;
}

// ---- presets -------------------------------------------------------------------------------------

std::vector<std::string> VST3HostedPlugin::PresetNames() const
{
  std::vector<std::string> names;
  // Only the first program list is read.
  if (!mUnitInfo || mUnitInfo->getProgramListCount() <= 0) return names;
  ProgramListInfo list{};
  if (mUnitInfo->getProgramListInfo(0, list) != kResultOk) return names;
  for (int32 i = 0; i < list.programCount; ++i)
  {
    String128 name{};
    // A failing name becomes "", so positions still match program indices.
    names.push_back(mUnitInfo->getProgramName(list.id, i, name) == kResultOk ? Utf16ToUtf8(name, 128) : "");
  }
  return names;
}

bool VST3HostedPlugin::SelectPreset(int index)
{
  const int param = FindFlaggedParam(ParameterInfo::kIsProgramChange);
  const int n = static_cast<int>(PresetNames().size());
  if (param < 0 || index < 0 || index >= n) return false;
  // Five presets and index 2 give 2/4 = 0.5; a single preset always sends 0.0.
  SetParamNormalized(param, n > 1 ? static_cast<double>(index) / (n - 1) : 0.0);
  return true;
}

bool VST3HostedPlugin::SetHostBypass(bool bypassed)
{
  const int param = FindFlaggedParam(ParameterInfo::kIsBypass);
  if (param < 0) return false;
  // 1.0 means bypassed and 0.0 active, sent like any other parameter change.
  SetParamNormalized(param, bypassed ? 1.0 : 0.0);
  return true;
}
