/*
 * Hosts a VST2 effect. Open loads the library, calls its entry with HostCallback, checks the
 * returned AEffect and sends effOpen; after that, methods go through Dispatch or the AEffect's
 * function pointers. Callbacks find their instance through effect->user, or through tCreating
 * while the entry runs and user is not yet set. Prepare and Stop bracket processing with mains and
 * process start/stop, and RunProcess cuts work into blocks of at most mMaxBlock, padding missing
 * channels. The destructor closes the editor, stops processing and closes the effect in that
 * order, then releases a library that stays mapped.
 */
#include "VST2HostedPlugin.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace vst2;

namespace
{
// The library stays loaded for the rest of the process: the plug-in's own
// dependencies keep start-up allocations (cairo, pixman, ...) that an unload
// would orphan, and a later load of the same library reuses it. Null and a
// reason on failure.
void* OpenLibrary(const std::string& path, std::string& why)
{
#ifdef _WIN32
  // The first call measures the UTF-16 length including the terminator, and the second converts
  // into that buffer; if measuring fails, wide stays empty.
  std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0)), L'\0');
  if (!wide.empty()) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
  HMODULE module = LoadLibraryW(wide.c_str());
  if (!module)
  {
    const DWORD code = GetLastError();
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    // text was zeroed, so an empty text means FormatMessageA found no message, and the numeric
    // code is used instead.
    why = text[0] ? text : "error " + std::to_string(code);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
    return nullptr;
  }
  HMODULE pinned = nullptr;
  // The pin keeps the module loaded through any later FreeLibrary; the returned pinned handle is
  // not needed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(module), &pinned);
  return module;
#else
  // RTLD_NOW resolves all symbols at load, so unresolved ones fail here; RTLD_LOCAL keeps the
  // plug-in's symbols out of the global namespace.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library)
  {
    const char* text = dlerror();
    why = text ? text : "unknown error";
  }
  return library;
#endif
}

void* FindSymbol(void* library, const char* name)
{
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  return dlsym(library, name);
#endif
}

void CloseLibrary(void* library)
{
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(library)); // pinned: it stays
#else
  dlclose(library); // RTLD_NODELETE: it stays mapped
#endif
}

// The instance being created: the plug-in may call its host before the
// header exists to carry our pointer.
thread_local VST2HostedPlugin* tCreating = nullptr;

// Appends the float's bit pattern lowest byte first, so the stored state does not depend on the
// machine's byte order.
void PutFloatLE(std::vector<uint8_t>& out, float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(bits >> (8 * b)));
}

// The inverse of PutFloatLE: reads four bytes lowest first and reinterprets them as a float.
float GetFloatLE(const uint8_t* p)
{
  uint32_t bits = 0;
  for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(p[b]) << (8 * b);
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}
} // namespace

std::unique_ptr<HostedPlugin> LoadVST2Plugin(const std::string& path, std::string& error)
{
  return VST2HostedPlugin::Open(path, error);
}

std::unique_ptr<VST2HostedPlugin> VST2HostedPlugin::Open(const std::string& path, std::string& error)
{
  // Built with new because the constructor is private and std::make_unique cannot reach it.
  std::unique_ptr<VST2HostedPlugin> host(new VST2HostedPlugin());
  std::string why;
  host->mLibrary = OpenLibrary(path, why);
  if (!host->mLibrary)
  {
    error = "cannot load '" + path + "': " + why;
    return nullptr;
  }
  void* entry = FindSymbol(host->mLibrary, kEntryName);
  // An older entry name is tried when the current one is absent.
  if (!entry) entry = FindSymbol(host->mLibrary, kLegacyEntryName);
  if (!entry)
  {
    error = "'" + path + "' has no VST2 entry (" + kEntryName + ")";
    return nullptr;
  }

  // Set only around the entry call, because callbacks made during creation come before
  // effect->user exists.
  tCreating = host.get();
  AEffect* effect = reinterpret_cast<PluginEntryProc>(entry)(&VST2HostedPlugin::HostCallback);
  tCreating = nullptr;
  // The pointer is used only if its magic matches and it has a dispatcher; otherwise host is
  // destroyed with mEffect still null, so no effClose is sent.
  if (!effect || effect->magic != kEffectMagic || !effect->dispatcher)
  {
    error = "'" + path + "' did not create a VST2 effect";
    return nullptr;
  }
  host->mEffect = effect;
  // From here on, HostCallback finds this instance through user.
  effect->user = host.get();
  host->Dispatch(effOpen);
  // Snapshot of the values right after effOpen, before any preset or parameter change;
  // GetParamInfo reports them as defaults.
  for (int i = 0; i < effect->numParams; ++i) host->mDefaults.push_back(host->GetParamNormalized(i));
  return host;
}

VST2HostedPlugin::~VST2HostedPlugin()
{
  if (mEffect)
  {
    CloseEditor();
    Stop();
    Dispatch(effClose);
    mEffect = nullptr;
  }
  if (mLibrary) CloseLibrary(mLibrary);
}

intptr_t VST2HostedPlugin::HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                        float opt)
{
  // user wins once it is set; before that, the instance being created is used.
  VST2HostedPlugin* host = effect && effect->user ? static_cast<VST2HostedPlugin*>(effect->user) : tCreating;
  // Answered before the instance lookup, so it works even when neither user nor tCreating is set.
  if (opcode == audioMasterVersion) return kHostVersion;
  return host ? host->OnHostCall(opcode, index, value, ptr, opt) : 0;
}

intptr_t VST2HostedPlugin::OnHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  switch (opcode)
  {
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    case audioMasterIOChanged:
    case audioMasterSizeWindow:
    // Recorded for Events and CountEvents and acknowledged with 1.
    case audioMasterUpdateDisplay: mEvents.push_back({opcode, index, value, opt}); return 1;
    case audioMasterCurrentId: return mEffect ? mEffect->uniqueID : 0;
    // Truncated to an integer; for example, 44100.0 gives 44100.
    case audioMasterGetSampleRate: return static_cast<intptr_t>(mSampleRate);
    case audioMasterGetBlockSize: return mMaxBlock;
    case audioMasterGetVendorString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Tessovane");
      return ptr ? 1 : 0;
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "halvorine-host");
      return ptr ? 1 : 0;
    case audioMasterGetVendorVersion: return 1;
    // Only sizeWindow is claimed; every other capability query gets 0.
    case audioMasterCanDo: return ptr && !std::strcmp(static_cast<const char*>(ptr), "sizeWindow") ? 1 : 0;
    default: return 0;
  }
}

intptr_t VST2HostedPlugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
  // With no effect, every dispatch returns 0.
  return mEffect ? mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt) : 0;
}

int VST2HostedPlugin::CountEvents(int32_t opcode) const
{
  return static_cast<int>(
    std::count_if(mEvents.begin(), mEvents.end(), [opcode](const HostEvent& e) { return e.opcode == opcode; }));
}

std::string VST2HostedPlugin::DispatchString(int32_t opcode, int32_t index, size_t size) const
{
  // The buffer has one byte more than size, and that byte is forced to zero after the call, so the
  // string always ends inside the buffer.
  std::vector<char> buf(size + 1, '\0');
  Dispatch(opcode, index, 0, buf.data());
  buf[size] = '\0';
  return std::string(buf.data());
}

// ---- identity ----------------------------------------------------------------

std::string VST2HostedPlugin::Name() const
{
  std::string name = DispatchString(effGetEffectName);
  // Falls back to the product string when the effect name is empty.
  return name.empty() ? DispatchString(effGetProductString) : name;
}

std::string VST2HostedPlugin::Vendor() const { return DispatchString(effGetVendorString); }

std::string VST2HostedPlugin::Version() const
{
  // VST2 versions read major*1000 + minor*100 + patch*10.
  const intptr_t v = Dispatch(effGetVendorVersion);
  // For example, 1030 gives 1.0.3; only one digit each is kept for minor and patch.
  return std::to_string(v / 1000) + "." + std::to_string((v / 100) % 10) + "." + std::to_string((v / 10) % 10);
}

// The raw category number, not a name.
std::string VST2HostedPlugin::Category() const { return std::to_string(Dispatch(effGetPlugCategory)); }

std::vector<HostedBusInfo> VST2HostedPlugin::InputBuses() const
{
  // VST2 has a single bus each way, as wide as the effect's input or output count.
  HostedBusInfo bus;
  bus.name = "Input";
  bus.channels = mEffect->numInputs;
  return {bus};
}

std::vector<HostedBusInfo> VST2HostedPlugin::OutputBuses() const
{
  HostedBusInfo bus;
  bus.name = "Output";
  bus.channels = mEffect->numOutputs;
  return {bus};
}

// ---- parameters ----------------------------------------------------------------

int VST2HostedPlugin::NumParams() const { return mEffect->numParams; }

HostedParamInfo VST2HostedPlugin::GetParamInfo(int index) const
{
  HostedParamInfo info;
  // Out-of-range indices get a default-constructed HostedParamInfo.
  if (index < 0 || index >= NumParams()) return info;
  info.id = static_cast<uint32_t>(index);
  info.name = DispatchString(effGetParamName, index);
  info.units = DispatchString(effGetParamLabel, index);
  info.defaultNormalized = mDefaults[static_cast<size_t>(index)];
  VstParameterProperties props{};
  // A step count is set only when the properties give integer bounds and an integer step; for
  // example, 0..10 with step 2 gives 5.
  if (Dispatch(effGetParameterProperties, index, 0, &props) && (props.flags & kVstParameterUsesIntegerMinMax) &&
      (props.flags & kVstParameterUsesIntStep) && props.stepInteger > 0)
    info.stepCount = (props.maxInteger - props.minInteger) / props.stepInteger;
  info.automatable = Dispatch(effCanBeAutomated, index) != 0;
  return info;
}

double VST2HostedPlugin::GetParamNormalized(int index) const { return mEffect->getParameter(mEffect, index); }

void VST2HostedPlugin::SetParamNormalized(int index, double normalized)
{
  mEffect->setParameter(mEffect, index, static_cast<float>(normalized));
}

std::string VST2HostedPlugin::GetParamDisplay(int index, double normalized) const
{
  // VST2 shows only the current value: show the asked one, then put back.
  const float old = mEffect->getParameter(mEffect, index);
  // The plug-in briefly holds the asked value; the value read just before is restored once the
  // display string is taken.
  mEffect->setParameter(mEffect, index, static_cast<float>(normalized));
  const std::string display = DispatchString(effGetParamDisplay, index);
  mEffect->setParameter(mEffect, index, old);
  return display;
}

bool VST2HostedPlugin::ParamFromString(int index, const std::string& text, double& normalized) const
{
  if (index < 0 || index >= NumParams()) return false;
  const float old = mEffect->getParameter(mEffect, index);
  // A writable, zero-terminated copy, because the dispatcher takes a non-const pointer.
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  // effString2Parameter sets the parameter itself; the result is read back and the old value
  // restored, so the call leaves the plug-in's value as it was.
  const bool ok = Dispatch(effString2Parameter, index, 0, buf.data()) != 0;
  normalized = mEffect->getParameter(mEffect, index);
  mEffect->setParameter(mEffect, index, old);
  return ok;
}

// ---- programs ----------------------------------------------------------------

std::vector<std::string> VST2HostedPlugin::PresetNames() const
{
  std::vector<std::string> names;
  for (int i = 0; i < mEffect->numPrograms; ++i)
  {
    // 257 bytes with the last forced to zero, so a name of up to 256 characters ends inside the
    // buffer.
    std::vector<char> buf(257, '\0');
    Dispatch(effGetProgramNameIndexed, i, -1, buf.data());
    buf.back() = '\0';
    names.emplace_back(buf.data());
  }
  return names;
}

bool VST2HostedPlugin::SelectPreset(int index)
{
  if (index < 0 || index >= mEffect->numPrograms) return false;
  // The change is bracketed by begin and end set-program, and it counts as success only if the
  // plug-in then reports the asked index.
  Dispatch(effBeginSetProgram);
  Dispatch(effSetProgram, 0, index);
  Dispatch(effEndSetProgram);
  return Dispatch(effGetProgram) == index;
}

// ---- processing ----------------------------------------------------------------

bool VST2HostedPlugin::Prepare(double sampleRate, int maxBlock, int nChannels, bool doublePrecision)
{
  // The caller's channel count must fit both the effect's inputs and outputs; RunProcess pads the
  // remaining pins.
  if (maxBlock <= 0 || nChannels <= 0 || nChannels > mEffect->numInputs || nChannels > mEffect->numOutputs)
    return false;
  // Double precision needs both the capability flag and the function pointer.
  if (doublePrecision && (!(mEffect->flags & effFlagsCanDoubleReplacing) || !mEffect->processDoubleReplacing))
    return false;
  // A running instance is stopped first, so Prepare can be called again to change rate, block size
  // or precision.
  Stop();
  mSampleRate = sampleRate;
  mMaxBlock = maxBlock;
  mChannels = nChannels;
  mDoublePrecision = doublePrecision;
  // Rate, block size and precision are set while the effect is off; only then do effMainsChanged 1
  // and effStartProcess switch it on.
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(effSetBlockSize, 0, maxBlock);
  Dispatch(effSetProcessPrecision, 0, doublePrecision ? kVstProcessPrecision64 : kVstProcessPrecision32);
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effStartProcess);
  mRunning = true;
  return true;
}

void VST2HostedPlugin::Stop()
{
  // Does nothing when not running, so the destructor and Prepare can both call it.
  if (!mRunning) return;
  // Stops in the reverse order of Prepare: process stop first, then mains off.
  Dispatch(effStopProcess);
  Dispatch(effMainsChanged, 0, 0);
  mRunning = false;
}

int VST2HostedPlugin::LatencySamples() const { return mEffect->initialDelay; }

int VST2HostedPlugin::TailSamples() const { return static_cast<int>(Dispatch(effGetTailSize)); }

template <class T>
void VST2HostedPlugin::RunProcess(T** inputs, T** outputs, int nFrames)
{
  if (nFrames <= 0) return;
  // The host contract: never more than the announced block per call.
  const int chunk = mMaxBlock > 0 ? mMaxBlock : nFrames;
  const int nIn = mEffect->numInputs, nOut = mEffect->numOutputs;
  // One pad set per sample type, kept as members so they are reused across calls.
  std::vector<std::vector<T>>& pads = [this]() -> std::vector<std::vector<T>>& {
    if constexpr (std::is_same<T, float>::value)
      return mPadFloat;
    else
      return mPadDouble;
  }();
  // One pad per plug-in pin, inputs first and then outputs, each at least one chunk long.
  pads.resize(static_cast<size_t>(nIn + nOut));
  for (std::vector<T>& pad : pads)
    if (pad.size() < static_cast<size_t>(chunk)) pad.resize(static_cast<size_t>(chunk));

  std::vector<T*> ins(static_cast<size_t>(nIn)), outs(static_cast<size_t>(nOut));
  // For example, 1000 frames with mMaxBlock 256 run as blocks of 256, 256, 256 and 232.
  for (int offset = 0; offset < nFrames; offset += chunk)
  {
    const int n = std::min(chunk, nFrames - offset);
    for (int c = 0; c < nIn; ++c)
    {
      if (c < mChannels && inputs && inputs[c])
      {
        ins[c] = inputs[c] + offset;
      }
      else
      {
        // Input pads are refilled with zeros for every block, so unsupplied inputs are always
        // silent.
        std::fill(pads[c].begin(), pads[c].end(), T(0));
        ins[c] = pads[c].data();
      }
    }
    for (int c = 0; c < nOut; ++c)
      outs[c] = (c < mChannels && outputs && outputs[c]) ? outputs[c] + offset : pads[nIn + c].data();
    if constexpr (std::is_same<T, float>::value)
      mEffect->processReplacing(mEffect, ins.data(), outs.data(), n);
    else
      mEffect->processDoubleReplacing(mEffect, ins.data(), outs.data(), n);
  }
}

void VST2HostedPlugin::Process(float** inputs, float** outputs, int nFrames) { RunProcess(inputs, outputs, nFrames); }

void VST2HostedPlugin::Process(double** inputs, double** outputs, int nFrames)
{
  // Without double support, the caller's outputs are zeroed instead of being left as they were.
  if (!mEffect->processDoubleReplacing || !(mEffect->flags & effFlagsCanDoubleReplacing))
  {
    for (int c = 0; c < mChannels && outputs; ++c)
      if (outputs[c]) std::fill(outputs[c], outputs[c] + std::max(nFrames, 0), 0.0);
    return;
  }
  RunProcess(inputs, outputs, nFrames);
}

// Host bypass is not offered for VST2, so this always returns false.
bool VST2HostedPlugin::SetHostBypass(bool) { return false; }

// ---- state ---------------------------------------------------------------------

bool VST2HostedPlugin::GetState(std::vector<uint8_t>& state)
{
  state.clear();
  // A chunk-capable plug-in hands over its own bytes, which are copied into state at once.
  if (mEffect->flags & effFlagsProgramChunks)
  {
    void* data = nullptr;
    const intptr_t size = Dispatch(effGetChunk, 0, 0, &data);
    // A negative size, or a positive size with no data, is a failure; size 0 gives an empty state.
    if (size < 0 || (size > 0 && !data)) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    state.assign(bytes, bytes + size);
    return true;
  }
  // Without chunks, four bytes per parameter in index order.
  for (int i = 0; i < NumParams(); ++i) PutFloatLE(state, static_cast<float>(GetParamNormalized(i)));
  return true;
}

bool VST2HostedPlugin::SetState(const std::vector<uint8_t>& state)
{
  if (mEffect->flags & effFlagsProgramChunks)
  {
    // Copied because effSetChunk takes a non-const pointer.
    std::vector<uint8_t> copy(state);
    return Dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()) != 0;
  }
  // The fallback state must hold exactly four bytes per parameter; for example, 10 parameters need
  // 40 bytes.
  if (state.size() != static_cast<size_t>(NumParams()) * 4) return false;
  for (int i = 0; i < NumParams(); ++i) SetParamNormalized(i, GetFloatLE(state.data() + 4 * i));
  return true;
}

// ---- editor --------------------------------------------------------------------

bool VST2HostedPlugin::HasEditor() const { return (mEffect->flags & effFlagsHasEditor) != 0; }

bool VST2HostedPlugin::OpenEditor(uintptr_t parentWindow, int& width, int& height)
{
  // Refuses when the editor is already open, so effEditOpen is never sent twice.
  if (!HasEditor() || mEditorOpen) return false;
  mEditorOpen = Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parentWindow)) != 0;
  ERect* rect = nullptr;
  // width and height are left unchanged when the plug-in gives no rect.
  if (Dispatch(effEditGetRect, 0, 0, &rect) && rect)
  {
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  return mEditorOpen;
}

void VST2HostedPlugin::EditorIdle() { Dispatch(effEditIdle); }

void VST2HostedPlugin::CloseEditor()
{
  // Returns at once when nothing is open, which keeps the destructor's call harmless.
  if (!mEditorOpen) return;
  Dispatch(effEditClose);
  mEditorOpen = false;
}
