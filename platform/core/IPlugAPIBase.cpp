/*
 * Connects editor edits to the host and host changes back to the editor. Host changes are flagged
 * per parameter from any thread. A main-thread timer picks the flags up and sends each flagged
 * value to the editor before calling OnIdle. Editor edits store the value, notify the host and
 * then run the processing and editor hooks.
 */
#include "IPlugAPIBase.h"

#include <algorithm>
#include <cmath>

IPlugAPIBase::IPlugAPIBase(const Config& config, EAPI plugAPI)
    : IPluginBase(config, plugAPI),
      mParamChangedByHost(new std::atomic<bool>[static_cast<size_t>(std::max(NParams(), 0))]),
      mTimer(Timer::Create([this](Timer& timer) { OnTimer(timer); }, kIdleTimerMs))
{
  for (int i = 0; i < NParams(); ++i) mParamChangedByHost[i].store(false, std::memory_order_relaxed);
}

IPlugAPIBase::~IPlugAPIBase()
{
  // Stop ticks before any member they could reach is gone.
  mTimer.reset();
}

void IPlugAPIBase::OnTimer(Timer&)
{
  for (int i = 0; i < NParams(); ++i)
  {
    // exchange reads and clears in one step, so a flag set during the tick is kept and shown on
    // the next tick.
    if (mParamChangedByHost[i].exchange(false, std::memory_order_relaxed))
    {
      SendParameterValueFromDelegate(i, GetParam(i)->Value(), false);
#if !defined(NO_IGRAPHICS)
      // Also where the position stands still: a value text may have changed.
      RedrawParamControls(i);
#endif
    }
  }
  OnIdle();
}

void IPlugAPIBase::QueueParamChangeForUI(int paramIdx)
{
  if (paramIdx >= 0 && paramIdx < NParams()) mParamChangedByHost[paramIdx].store(true, std::memory_order_relaxed);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* pParam = GetParam(paramIdx);
  // Unknown indices and non-finite values are dropped before anything is stored or reported.
  if (!pParam || !std::isfinite(normalizedValue)) return;
  pParam->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, normalizedValue);
  OnParamChange(paramIdx, kSourceUI);
  OnParamChangeUI(paramIdx, kSourceUI);
}

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* pParam = GetParam(paramIdx);
  if (!pParam || !std::isfinite(normalizedValue)) return;
  pParam->SetNormalized(normalizedValue);
  OnParamChange(paramIdx, kSourceUI);
}
