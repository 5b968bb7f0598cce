#pragma once
// Identity, channel configurations, presets and state of a plug-in.

#include <string>
#include <vector>

#include "Config.h"
#include "IByteChunk.h"

// The editor delegate of every plug-in: an IGraphics editor (graphics/),
// unless the build has no graphics at all (NO_IGRAPHICS, a headless build of
// the processing side and its tests): then the plain delegate, whose editor
// window never opens.
#if defined(NO_IGRAPHICS)
#include "IEditorDelegate.h"
using EditorDelegateBase = IEditorDelegate;
#else
#include "../graphics/IGEditorDelegate.h"
using EditorDelegateBase = IGEditorDelegate;
#endif

// One "N-M" entry of the channel configuration string.
struct IOConfig
{
  int nIn = 0;
  int nOut = 0;
};

struct IPreset
{
  bool mInitialized = false;
  std::string mName = "Empty";
  IByteChunk mChunk;
};

class IPluginBase : public EditorDelegateBase
{
public:
  IPluginBase(const Config& config, EAPI plugAPI);
  ~IPluginBase() override;

  // Identity (fixed by Config)
  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  int GetPluginVersion() const { return mVersion; } // 0xMMMMmmpp
  void GetPluginVersionStr(std::string& str) const; // "M.m.p"
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int GetPlugType() const { return mPlugType; }
  bool HasUI() const { return mHasUI; }
  bool DoesMIDIIn() const { return mDoesMIDIIn; }
  bool DoesMIDIOut() const { return mDoesMIDIOut; }
  bool DoesMPE() const { return mDoesMPE; }
  bool DoesStateChunks() const { return mStateChunks; }
  bool GetHostResizeEnabled() const { return mHostResize; }
  int GetEditorWidth() const override { return mEditorWidth; }
  int GetEditorHeight() const override { return mEditorHeight; }
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }
  EAPI GetAPI() const { return mAPI; }

  // Channel configurations parsed from Config's string, in order.
  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  const IOConfig& GetIOConfig(int idx) const { return mIOConfigs[idx]; }
  int MaxNChannels(ERoute route) const;
  bool LegalIO(int nIn, int nOut) const;

  // Parameter hooks. The three-argument form forwards to the one-argument one.
  virtual void OnParamChange(int /*paramIdx*/) {}
  virtual void OnParamChange(int paramIdx, EParamSource /*source*/, int /*sampleOffset*/ = -1)
  {
    OnParamChange(paramIdx);
  }
  // OnParamChange then OnParamChangeUI for every parameter in index order.
  void OnParamReset(EParamSource source);

  // Presets
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  const char* GetPresetName(int idx) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  // Fills the first nPresets slots not yet captured with the current state.
  void MakeDefaultPreset(const char* name = "Empty", int nPresets = 1);
  // Restores the slot's state, makes it current, calls OnRestoreState. False
  // (nothing changed) for an index out of range or a slot never captured.
  bool RestorePreset(int idx);
  void ModifyCurrentPreset(const char* name = nullptr); // store the current state into the current slot
  bool SerializePresets(IByteChunk& chunk) const;

  // State: the parameter values as little-endian doubles in index order.
  bool SerializeParams(IByteChunk& chunk) const;
  // Returns the position after the last value read, or -1 for a short block.
  // A short block restores the whole values it holds and keeps every other
  // parameter; a non-finite value keeps its parameter. Stepped values snap,
  // all clamp. Always ends with OnParamReset(kSourcePresetRecall).
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }

private:
  EAPI mAPI;
  std::string mPluginName, mProductName, mMfrName, mBundleID;
  int mVersion, mUniqueID, mMfrID, mPlugType;
  bool mHasUI, mDoesMIDIIn, mDoesMIDIOut, mDoesMPE, mStateChunks, mHostResize;
  int mEditorWidth, mEditorHeight, mMinWidth, mMaxWidth, mMinHeight, mMaxHeight;
  std::vector<IOConfig> mIOConfigs;
  std::vector<IPreset> mPresets;
  int mCurrentPresetIdx = 0;
};
