#pragma once
// A VST3 plug-in object made in-process the way a host makes one: created by
// the deliverable's factory function (MakePlug), initialised with a host
// context, given a component handler that records edits; Prepare brings it to
// processing as a host does before its first process() call. For tests and
// benchmarks that link a VST3 plug-in library and host/vst3.

#include "PluginBase.h"
#include "VST3HostObjects.h"

struct VST3Instance
{
  VST3Instance()
  {
    plug = MakePlug(InstanceInfo{});
    plug->initialize(&host);
    plug->setComponentHandler(&handler);
  }
  ~VST3Instance()
  {
    if (processing) plug->setProcessing(false);
    if (active) plug->setActive(false);
    plug->setComponentHandler(nullptr);
    plug->terminate();
    plug->release();
  }
  VST3Instance(const VST3Instance&) = delete;
  VST3Instance& operator=(const VST3Instance&) = delete;

  // nChannels on each bus (a speaker arrangement of that many speakers), the
  // set-up, activation and, with startProcessing, setProcessing(true). False
  // if the plug-in refused a step.
  bool Prepare(int nChannels, int maxBlock = 256, vst3::int32 sampleSize = vst3::kSample32,
               bool startProcessing = false)
  {
    vst3::SpeakerArrangement arr =
      nChannels >= 64 ? ~vst3::SpeakerArrangement(0) : (vst3::SpeakerArrangement(1) << nChannels) - 1;
    if (plug->setBusArrangements(&arr, 1, &arr, 1) != vst3::kResultTrue) return false;
    vst3::ProcessSetup setup{vst3::kRealtime, sampleSize, maxBlock, 48000.0};
    if (plug->setupProcessing(setup) != vst3::kResultOk) return false;
    active = plug->setActive(true) == vst3::kResultOk;
    if (!active) return false;
    processing = startProcessing && plug->setProcessing(true) == vst3::kResultOk;
    return processing == startProcessing;
  }

  vst3host::HostApplication host;
  vst3host::HostComponentHandler handler;
  IPlugVST3* plug = nullptr;
  bool active = false;
  bool processing = false;
};
