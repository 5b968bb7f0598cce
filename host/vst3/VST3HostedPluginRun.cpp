// The running side of the VST3 loader: set-up, processing, state and editor.

#include "VST3HostedPlugin.h"

#include "vst3/VST3Util.h"

using namespace vst3;
using namespace vst3host;

// ---- processing --------------------------------------------------------------------------------------

bool VST3HostedPlugin::Prepare(double sampleRate, int maxBlock, int nChannels, bool doublePrecision)
{
  // Re-preparing a running plug-in deactivates it first, so the bus and set-up calls below are
  // made while it is inactive.
  if (mActive) Stop();
  // One main bus each way with the same arrangement for input and output; ProcessBlock relies on
  // this by giving both buffers mChannels channels.
  SpeakerArrangement in = ArrangementForChannels(nChannels), out = in;
  if (mProcessor->setBusArrangements(&in, 1, &out, 1) != kResultOk) return false;
  ProcessSetup setup{kRealtime, doublePrecision ? kSample64 : kSample32, maxBlock, sampleRate};
  if (mProcessor->setupProcessing(setup) != kResultOk) return false;
  mComponent->activateBus(kAudio, vst3::kInput, 0, true);
  mComponent->activateBus(kAudio, vst3::kOutput, 0, true);
  // On any failure above, mActive stays false and mChannels keeps its old value, so a plug-in that
  // was running before is left stopped.
  if (mComponent->setActive(true) != kResultOk) return false;
  mActive = true;
  mChannels = nChannels;
  // Processing is switched on only after activation; Stop undoes the two in the opposite order.
  mProcessor->setProcessing(true);
  return true;
}

int VST3HostedPlugin::LatencySamples() const { return static_cast<int>(mProcessor->getLatencySamples()); }
int VST3HostedPlugin::TailSamples() const { return static_cast<int>(mProcessor->getTailSamples()); }

template <class T>
void VST3HostedPlugin::ProcessBlock(T** inputs, T** outputs, int nFrames, int32 sampleSize)
{
  // Wraps the caller's channel pointers without copying them, and both buses take the channel
  // count set by the last successful Prepare.
  AudioBusBuffers in{};
  AudioBusBuffers out{};
  in.numChannels = out.numChannels = mChannels;
  if constexpr (sizeof(T) == sizeof(double))
  {
    in.channelBuffers64 = inputs;
    out.channelBuffers64 = outputs;
  }
  else
  {
    in.channelBuffers32 = inputs;
    out.channelBuffers32 = outputs;
  }
  // Output changes are cleared before the call so they hold only this block's reports; pending
  // input changes are cleared after it, so each queued change reaches one process call.
  mOutputChanges.Clear();
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = nFrames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &mPending;
  data.outputParameterChanges = &mOutputChanges;
  // The result is stored, not acted on, so a failing block still clears the pending changes below.
  mLastProcessResult = mProcessor->process(data);
  mPending.Clear();
}

void VST3HostedPlugin::Process(float** inputs, float** outputs, int nFrames)
{
  // kSample32 matches the set-up Prepare makes when doublePrecision is false; the double overload
  // matches the other case.
  ProcessBlock(inputs, outputs, nFrames, kSample32);
}

void VST3HostedPlugin::Process(double** inputs, double** outputs, int nFrames)
{
  ProcessBlock(inputs, outputs, nFrames, kSample64);
}

void VST3HostedPlugin::Stop()
{
  mProcessor->setProcessing(false);
  mComponent->setActive(false);
  mActive = false;
}

// ---- state -----------------------------------------------------------------------------------------------

bool VST3HostedPlugin::GetState(std::vector<uint8_t>& state)
{
  HostMemoryStream stream;
  if (mComponent->getState(&stream) != kResultOk) return false;
  // The stream's bytes are copied into the caller's vector before the local stream goes out of
  // scope.
  state = stream.mData;
  return true;
}

bool VST3HostedPlugin::SetState(const std::vector<uint8_t>& state)
{
  HostMemoryStream stream(state);
  if (mComponent->setState(&stream) != kResultOk) return false;
  // Rewinds the stream so the controller reads from the start the same bytes the component just
  // consumed; the controller's result is not checked, so only a component failure returns false.
  stream.mPos = 0;
  mController->setComponentState(&stream);
  return true;
}

// ---- editor ---------------------------------------------------------------------------------------------------

bool VST3HostedPlugin::HasEditor() const
{
  // With an editor open the existing view is asked; otherwise a temporary view is created only to
  // query X11 embedding support and is released again.
  IPlugView* view = mView ? mView : mController->createView(kEditorViewType);
  if (!view) return false;
  const bool supported = view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultOk;
  if (view != mView) view->release();
  return supported;
}

bool VST3HostedPlugin::OpenEditor(uintptr_t parentWindow, int& width, int& height)
{
  if (mView) CloseEditor();
  mView = mController->createView(kEditorViewType);
  if (!mView) return false;
  // The frame is set before attached() so the view can reach the host frame, including its run
  // loop, while it opens.
  mView->setFrame(&mFrame);
  if (mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk ||
      mView->attached(reinterpret_cast<void*>(parentWindow), kPlatformTypeX11EmbedWindowID) != kResultOk)
  {
    mView->setFrame(nullptr);
    mView->release();
    mView = nullptr;
    return false;
  }
  // Zero-initialised, so a view that does not fill in its size reports 0 by 0.
  ViewRect rect{0, 0, 0, 0};
  mView->getSize(&rect);
  width = rect.getWidth();
  height = rect.getHeight();
  return true;
}

// Drives the frame's run loop so the open view's timers and handlers get time.
void VST3HostedPlugin::EditorIdle() { mFrame.mRunLoop.Idle(); }

void VST3HostedPlugin::CloseEditor()
{
  if (!mView) return;
  // Tear-down reverses OpenEditor: removed, then the frame detached, then the reference released.
  mView->removed();
  mView->setFrame(nullptr);
  mView->release();
  mView = nullptr;
}
