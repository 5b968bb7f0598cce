#pragma once
// What every format adapter shares: the idle timer, editor edits turned into
// host notifications, and the hooks a format implements to talk to its host.

#include <atomic>
#include <memory>

#include "IPluginBase.h"
#include "Timer.h"

class IPlugAPIBase : public IPluginBase
{
public:
  IPlugAPIBase(const Config& config, EAPI plugAPI);
  ~IPlugAPIBase() override;

  // Main-thread idle hook, called last by each 20 ms timer tick.
  virtual void OnIdle() {}
  // Timer tick: host parameter changes queued for the editor reach the
  // controls bound to them (which redraw), then OnIdle.
  virtual void OnTimer(Timer& timer);
  // Marks a parameter the host changed off the main thread, so the next tick
  // shows it in the editor. Any thread; out-of-range indices are ignored.
  void QueueParamChangeForUI(int paramIdx);

  // Editor edit: store the normalised value, tell the host, run the hooks.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { BeginInformHostOfParamChange(paramIdx); }
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { EndInformHostOfParamChange(paramIdx); }
  // Stores a normalised value and runs OnParamChange(kSourceUI) without telling the host.
  void SetParameterValue(int paramIdx, double normalizedValue);

  // Implemented by each format.
  virtual void BeginInformHostOfParamChange(int /*paramIdx*/) {}
  virtual void InformHostOfParamChange(int /*paramIdx*/, double /*normalizedValue*/) {}
  virtual void EndInformHostOfParamChange(int /*paramIdx*/) {}
  virtual void InformHostOfPresetChange() {}

  Timer* GetTimer() { return mTimer.get(); }

private:
  std::unique_ptr<std::atomic<bool>[]> mParamChangedByHost;
  std::unique_ptr<Timer> mTimer;
};
