#pragma once
// A plug-in binary loaded the way a host loads it: dlopen (LoadLibrary on
// Windows) and the format's binary interface, nothing linked in. One
// implementation per format (vst3/, vst2/); Load() picks by path (a ".vst3"
// bundle or a VST2 ".so"; the Windows build loads VST2 ".dll" files only).
// Calls follow the host conventions of a single-threaded host: everything on
// the calling thread, which acts as both main and audio thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What this build of the host loads, for help texts and messages.
#ifdef _WIN32
#define HALVORINE_PLUGIN_KINDS "a VST2 .dll"
#else
#define HALVORINE_PLUGIN_KINDS "a .vst3 bundle or a VST2 .so"
#endif

struct HostedParamInfo
{
  uint32_t id = 0; // host-visible identifier (VST3 ID, VST2 index)
  std::string name;
  std::string units;
  double defaultNormalized = 0.0;
  int stepCount = 0; // 0 continuous, 1 two-state
  bool automatable = true;
  bool isBypass = false; // the host-bypass parameter a format adds
  bool isProgramChange = false;
};

struct HostedBusInfo
{
  std::string name;
  int channels = 0;
  uint64_t speakerArrangement = 0; // VST3 only
};

class HostedPlugin
{
public:
  virtual ~HostedPlugin() = default;

  // Loads a ".vst3" bundle (or its inner .so) or a VST2 ".so" and creates one
  // instance. Returns null and sets error on failure.
  static std::unique_ptr<HostedPlugin> Load(const std::string& path, std::string& error);

  virtual std::string Format() const = 0; // "VST3" or "VST2"
  virtual std::string Name() const = 0;
  virtual std::string Vendor() const = 0;
  virtual std::string Version() const = 0;
  virtual std::string Category() const = 0; // VST3 sub-categories; VST2 category number as text
  virtual std::vector<HostedBusInfo> InputBuses() const = 0;
  virtual std::vector<HostedBusInfo> OutputBuses() const = 0;

  virtual int NumParams() const = 0;
  virtual HostedParamInfo GetParamInfo(int index) const = 0;
  // Finds a parameter by its display name; -1 if none.
  int FindParam(const std::string& name) const;
  virtual double GetParamNormalized(int index) const = 0;
  // Applied before the next processed block (VST3: a parameter change queue
  // entry; VST2: set directly).
  virtual void SetParamNormalized(int index, double normalized) = 0;
  virtual std::string GetParamDisplay(int index, double normalized) const = 0;
  // Converts a display text (e.g. "-6.0", "Bypass") to a normalised value.
  virtual bool ParamFromString(int index, const std::string& text, double& normalized) const = 0;

  virtual std::vector<std::string> PresetNames() const = 0;
  virtual bool SelectPreset(int index) = 0;

  // Sets rate, maximum block size and channel count (same on both buses),
  // then activates and starts processing.
  virtual bool Prepare(double sampleRate, int maxBlock, int nChannels, bool doublePrecision = false) = 0;
  virtual int LatencySamples() const = 0;
  virtual int TailSamples() const = 0;
  virtual void Process(float** inputs, float** outputs, int nFrames) = 0;
  virtual void Process(double** inputs, double** outputs, int nFrames) = 0;
  // Host-side bypass where the format has one (VST3); false if not supported.
  virtual bool SetHostBypass(bool bypassed) = 0;
  virtual void Stop() = 0; // stop processing and deactivate

  virtual bool GetState(std::vector<uint8_t>& state) = 0;
  virtual bool SetState(const std::vector<uint8_t>& state) = 0;

  // Editor: opens as a child of a window (an X11 Window id, or an HWND on
  // Windows); returns false if none.
  virtual bool HasEditor() const = 0;
  virtual bool OpenEditor(uintptr_t parentWindow, int& width, int& height) = 0;
  virtual void EditorIdle() = 0; // drive the plug-in's main-thread timers
  virtual void CloseEditor() = 0;
};

enum class EPluginFormat
{
  kUnknown,
  kVST3, // a ".vst3" bundle, or a file inside one
  kVST2  // any other ".so", or a ".dll"
};

// The format Load() assumes for a path, judged by its name alone.
EPluginFormat GuessPluginFormat(const std::string& path);

// Entry points of the format loaders (host/vst3/, host/vst2/); Load() calls
// the one that matches the path. Each returns null and sets error on failure
// (missing file, dlopen failure, missing entry symbol, no instance).
std::unique_ptr<HostedPlugin> LoadVST3Plugin(const std::string& path, std::string& error);
std::unique_ptr<HostedPlugin> LoadVST2Plugin(const std::string& path, std::string& error);
