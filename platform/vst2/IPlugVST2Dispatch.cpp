// The dispatcher: every host request of the VST2 interface that the plug-in
// answers. Requests with a bad index or a null pointer answer 0 and change
// nothing; unknown requests answer 0.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "../graphics/IGraphics.h"
#include "IPlugVST2.h"

using namespace vst2;

namespace
{
// Copies text into a host buffer of size bytes, always terminated.
void CopyText(void* pDst, const char* pSrc, size_t size)
{
  // A null buffer or a zero size writes nothing; the zero check also keeps size - 1 below from
  // wrapping to a huge length.
  if (!pDst || size == 0) return;
  char* pOut = static_cast<char*>(pDst);
  // A null source counts as empty, and the length is capped at size - 1, so "Gain Reduction" into
  // a 9-byte buffer becomes the 8 characters "Gain Red".
  const size_t n = std::min(std::strlen(pSrc ? pSrc : ""), size - 1);
  if (n) std::memcpy(pOut, pSrc, n);
  // n is at most size - 1, so the terminator always lands inside the buffer.
  pOut[n] = '\0';
}

// A name that fits the short-label field (7 characters) as it is; a longer
// one loses lower-case vowels inside words from the end ("Out Trim" ->
// "Out Trm"), then whatever still does not fit.
std::string ShortName(const std::string& name, size_t maxLength)
{
  std::string s = name;
  // A vowel is only dropped when it is not the first character and does not follow a space, so
  // each word keeps its first letter; the lambda reads s as it currently is.
  auto isInnerVowel = [&s](size_t i) { return i > 0 && s[i - 1] != ' ' && std::strchr("aeiou", s[i]) != nullptr; };
  // Walks from the end so that erasing at i only shifts later characters, and stops as soon as the
  // text fits. For "Out Trim" with 7: 'm' is skipped, 'i' (after 'r') is erased, giving "Out Trm".
  for (size_t i = s.size(); s.size() > maxLength && i-- > 0;)
    if (isInnerVowel(i)) s.erase(i, 1);
  // Text with too few inner vowels, such as all consonants, is then cut at maxLength.
  if (s.size() > maxLength) s.resize(maxLength);
  return s;
}

constexpr int32_t kVSTVersion = 2400;
constexpr int32_t kIdentifyCode = FourCC('N', 'v', 'E', 'f');
// Answer to the Cockos extension queries.
constexpr intptr_t kCockosYes = static_cast<intptr_t>(0xbeef0000);
} // namespace

// Each Dispatch* helper returns true when it owns the opcode, and the six groups claim disjoint
// opcodes; result starts at 0, so an owned request that fails its checks answers 0.
intptr_t IPlugVST2::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  intptr_t result = 0;
  if (DispatchParameter(opcode, index, value, ptr, result)) return result;
  if (DispatchProgram(opcode, index, value, ptr, result)) return result;
  if (DispatchSetUp(opcode, index, value, ptr, opt, result)) return result;
  if (DispatchEditor(opcode, index, value, ptr, result)) return result;
  if (DispatchIdentity(opcode, index, value, ptr, result)) return result;
  if (DispatchState(opcode, index, value, ptr, result)) return result;
  // Opcodes no group owns, such as effClose or effProcessEvents, answer 0.
  return 0;
}

bool IPlugVST2::DispatchParameter(int32_t opcode, int32_t index, intptr_t, void* ptr, intptr_t& result)
{
  switch (opcode)
  {
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    {
      const IParam* pParam = GetParam(index);
      if (!pParam || !ptr) return true;
      if (opcode == effGetParamName)
      {
        // Names get up to 31 characters, while labels and displays get up to 8.
        CopyText(ptr, pParam->GetName(), kParamNameSize);
      }
      else if (opcode == effGetParamLabel)
      {
        CopyText(ptr, pParam->GetLabel(), kParamShortTextSize);
      }
      else
      {
        std::string display;
        pParam->GetDisplay(display);
        CopyText(ptr, display.c_str(), kParamShortTextSize);
      }
      result = 1;
      return true;
    }
    case effCanBeAutomated:
    {
      const IParam* pParam = GetParam(index);
      // An unknown index answers 0, the same as a parameter that cannot be automated.
      result = pParam && pParam->GetCanAutomate() ? 1 : 0;
      return true;
    }
    case effString2Parameter:
    {
      IParam* pParam = GetParam(index);
      if (!pParam || !ptr) return true;
      // The value is set first, then the plug-in is told with host as the source, then the UI is
      // queued so the editor follows the new value.
      pParam->Set(pParam->StringToValue(static_cast<const char*>(ptr)));
      OnParamChange(index, kSourceHost, -1);
      QueueParamChangeForUI(index);
      result = 1;
      return true;
    }
    case effGetParameterProperties:
    {
      // GetParameterProperties dereferences the parameter without checking, so this check must
      // come before it.
      if (!GetParam(index) || !ptr) return true;
      GetParameterProperties(index, *static_cast<VstParameterProperties*>(ptr));
      result = 1;
      return true;
    }
    default: return false;
  }
}

void IPlugVST2::GetParameterProperties(int32_t index, VstParameterProperties& props) const
{
  const IParam* pParam = GetParam(index);
  // Zeroing leaves display index, category and every flag not set below at 0.
  std::memset(&props, 0, sizeof(props));
  // Hosts list parameters by this field: it holds the name (the unit is
  // answered by effGetParamLabel).
  CopyText(props.label, pParam->GetName(), sizeof(props.label));
  // shortLabel holds 8 bytes, so 7 characters plus the terminator.
  CopyText(props.shortLabel, ShortName(pParam->GetName(), sizeof(props.shortLabel) - 1).c_str(),
           sizeof(props.shortLabel));
  if (pParam->Type() == IParam::kTypeEnum || pParam->Type() == IParam::kTypeInt || pParam->Type() == IParam::kTypeBool)
  {
    props.flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
    // The min and max are truncated toward zero by the cast; a bool gives 0..1.
    props.minInteger = static_cast<int32_t>(pParam->GetMin());
    props.maxInteger = static_cast<int32_t>(pParam->GetMax());
    props.stepInteger = 1;
    props.largeStepInteger = 1;
  }
  else
  {
    // The parameter's one step serves as the normal, small and large step.
    const float step = static_cast<float>(pParam->GetStep());
    props.flags = kVstParameterUsesFloatStep;
    props.stepFloat = step;
    props.smallStepFloat = step;
    props.largeStepFloat = step;
  }
}

bool IPlugVST2::DispatchProgram(int32_t opcode, int32_t index, intptr_t value, void* ptr, intptr_t& result)
{
  switch (opcode)
  {
    case effSetProgram:
    {
      // An out-of-range program answers 0 and leaves the current preset and its values untouched.
      if (value < 0 || value >= NPresets()) return true;
      // The program being left keeps the values it had when it was left.
      ModifyCurrentPreset();
      result = RestorePreset(static_cast<int>(value)) ? 1 : 0;
      return true;
    }
    case effGetProgram: result = GetCurrentPresetIdx(); return true;
    case effSetProgramName:
    {
      if (!ptr) return true;
      // The host's name is cut to 23 characters in a local buffer before it is stored.
      char name[kProgramNameSize];
      CopyText(name, static_cast<const char*>(ptr), sizeof(name));
      ModifyCurrentPreset(name);
      result = 1;
      return true;
    }
    case effGetProgramName:
      if (!ptr) return true;
      CopyText(ptr, GetPresetName(GetCurrentPresetIdx()), kProgramNameSize);
      result = 1;
      return true;
    case effGetProgramNameIndexed:
      // Unlike effGetProgramName, this reads any preset by index, so the index is range-checked.
      if (!ptr || index < 0 || index >= NPresets()) return true;
      CopyText(ptr, GetPresetName(index), kProgramNameSize);
      result = 1;
      return true;
    case effBeginSetProgram:
    // These are accepted with result 0, which is the same answer an unknown opcode gets.
    case effEndSetProgram: return true;
    default: return false;
  }
}

bool IPlugVST2::DispatchSetUp(int32_t opcode, int32_t, intptr_t value, void*, float opt, intptr_t& result)
{
  switch (opcode)
  {
    // Opening resets the parameters with the reset source; result stays 0.
    case effOpen: OnParamReset(kSourceReset); return true;
    // Set-up may come on any thread, even while the audio thread processes:
    // it waits for a running block, and blocks meanwhile are silent.
    case effSetSampleRate:
    {
      const double rate = static_cast<double>(opt);
      // The negated form also rejects NaN, because every comparison with NaN is false.
      if (!(rate > 0.0 && rate <= kMaxSampleRate)) return true;
      SetUpScope setUp(*this);
      // The rate is set before OnReset so the reset sees the new rate; SetUpDone then ends the
      // set-up.
      SetSampleRate(rate);
      OnReset();
      SetUpDone();
      result = 1;
      return true;
    }
    case effSetBlockSize:
    {
      if (value <= 0) return true;
      SetUpScope setUp(*this);
      // value is positive here; a larger block is clamped to kMaxBlockSize, so the int cast cannot
      // overflow.
      SetBlockSize(static_cast<int>(std::min<intptr_t>(value, kMaxBlockSize)));
      OnReset();
      SetUpDone();
      result = 1;
      return true;
    }
    case effMainsChanged:
    {
      SetUpScope setUp(*this);
      if (value)
      {
        OnActivate(true);
      }
      else
      {
        // Deactivation also resets the processing state; both branches leave result at 0.
        OnActivate(false);
        OnReset();
      }
      SetUpDone();
      return true;
    }
    case effSetProcessPrecision:
      // Both sample precisions are accepted.
      result = (value == kVstProcessPrecision32 || value == kVstProcessPrecision64) ? 1 : 0;
      return true;
    case effStartProcess:
    case effStopProcess: return true;
    case effGetTailSize: result = GetTailSize(); return true;
    default: return false;
  }
}

bool IPlugVST2::DispatchEditor(int32_t opcode, int32_t, intptr_t, void* ptr, intptr_t& result)
{
  switch (opcode)
  {
    case effEditGetRect:
    {
      if (!ptr || !HasUI()) return true;
      int width = GetEditorWidth();
      int height = GetEditorHeight();
      // With a window open, the size is the graphics size times its draw scale, rounded, so 400 ×
      // 1.5 gives 600.
      if (const IGraphics* pGraphics = GetUI())
      {
        width = static_cast<int>(std::lround(pGraphics->Width() * pGraphics->GetDrawScale()));
        height = static_cast<int>(std::lround(pGraphics->Height() * pGraphics->GetDrawScale()));
      }
      mEditRect.top = 0;
      mEditRect.left = 0;
      // ERect holds int16 fields, so the sizes are clamped to 0..32767.
      mEditRect.bottom = static_cast<int16_t>(std::clamp(height, 0, 32767));
      mEditRect.right = static_cast<int16_t>(std::clamp(width, 0, 32767));
      *static_cast<ERect**>(ptr) = &mEditRect;
      result = 1;
      return true;
    }
    case effEditOpen:
      if (!HasUI()) return true;
      // The platform hook runs before the window opens; on X11 it selects the graphics backend and
      // registers the embedded resources.
      VST2EditorWillOpen(*this);
      // ptr is the host's parent window handle.
      result = OpenWindow(ptr) ? 1 : 0;
      return true;
    case effEditClose:
      if (!HasUI()) return true;
      CloseWindow();
      result = 1;
      return true;
    case effEditIdle:
      // The host's editor idle is the main thread's heartbeat: it runs the timers.
      TimerQueue::Tick();
      // On X11 this reads the X events; on Windows the hook does nothing.
      VST2EditorIdle(*this);
      return true;
    default: return false;
  }
}

void IPlugVST2::GetPinProperties(ERoute route, int32_t index, VstPinProperties& props) const
{
  const int nChannels = route == kInput ? mAEffect.numInputs : mAEffect.numOutputs;
  std::memset(&props, 0, sizeof(props));
  // Labels count from one: index 0 is "Input 1".
  std::snprintf(props.label, sizeof(props.label), route == kInput ? "Input %d" : "Output %d", index + 1);
  props.flags = kVstPinIsActive;
  // Channels pair up from the first: even ones open a stereo pair, unless last.
  if (index % 2 == 0 && index < nChannels - 1) props.flags |= kVstPinIsStereo;
}

bool IPlugVST2::DispatchIdentity(int32_t opcode, int32_t index, intptr_t, void* ptr, intptr_t& result)
{
  switch (opcode)
  {
    case effGetInputProperties:
    case effGetOutputProperties:
    {
      const ERoute route = opcode == effGetInputProperties ? kInput : kOutput;
      const int nChannels = route == kInput ? mAEffect.numInputs : mAEffect.numOutputs;
      if (!ptr || index < 0 || index >= nChannels) return true;
      GetPinProperties(route, index, *static_cast<VstPinProperties*>(ptr));
      result = 1;
      return true;
    }
    case effGetPlugCategory:
      // Instruments report as synths; every other type reports as an effect.
      result = GetPlugType() == kPlugTypeInstrument ? kPlugCategSynth : kPlugCategEffect;
      return true;
    case effGetEffectName:
      if (!ptr) return true;
      CopyText(ptr, GetPluginName(), kEffectNameSize);
      result = 1;
      return true;
    case effGetVendorString:
      if (!ptr) return true;
      CopyText(ptr, GetMfrName(), kVendorStringSize);
      result = 1;
      return true;
    case effGetProductString:
      if (!ptr) return true;
      CopyText(ptr, GetProductName(), kProductStringSize);
      result = 1;
      return true;
    case effGetVendorVersion: result = VST2Version(); return true;
    case effGetVstVersion: result = kVSTVersion; return true;
    case effIdentify: result = kIdentifyCode; return true;
    case effCanDo:
    {
      const char* text = static_cast<const char*>(ptr);
      if (!text) return true;
      // Any other string, including unknown ones, answers 0.
      if (!std::strcmp(text, "receiveVstTimeInfo") || !std::strcmp(text, "wantsChannelCountNotifications"))
        result = 1;
      else if (!std::strcmp(text, "hasCockosExtensions") || !std::strcmp(text, "hasCockosViewAsConfig"))
        result = kCockosYes;
      return true;
    }
    default: return false;
  }
}

bool IPlugVST2::DispatchState(int32_t opcode, int32_t, intptr_t value, void* ptr, intptr_t& result)
{
  switch (opcode)
  {
    // Not announced in the header's flags; answered for hosts that ask anyway.
    case effGetChunk:
    {
      if (!ptr) return true;
      mChunkOut.Clear();
      // mChunkOut outlives this call, so the pointer handed to the host stays valid until the next
      // effGetChunk clears it.
      SerializeState(mChunkOut);
      *static_cast<void**>(ptr) = mChunkOut.GetData();
      // The answer is the chunk's size in bytes.
      result = mChunkOut.Size();
      return true;
    }
    case effSetChunk:
    {
      // value is the byte count; it must fit the int that PutBytes takes.
      if (!ptr || value < 0 || value > INT32_MAX) return true;
      IByteChunk chunk;
      // The host's bytes are copied into a local chunk, which is read from offset 0;
      // OnRestoreState runs after the state is in place.
      chunk.PutBytes(ptr, static_cast<int>(value));
      UnserializeState(chunk, 0);
      OnRestoreState();
      result = 1;
      return true;
    }
    default: return false;
  }
}
