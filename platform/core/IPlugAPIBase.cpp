#include "IPlugAPIBase.h"

#include <cmath>

IPlugAPIBase::IPlugAPIBase(const Config& config, EAPI plugAPI)
: IPluginBase(config, plugAPI)
, mTimer(Timer::Create([this](Timer& timer) { OnTimer(timer); }, kIdleTimerMs))
{
}

IPlugAPIBase::~IPlugAPIBase()
{
  // Stop ticks before any member they could reach is gone.
  mTimer.reset();
}

void IPlugAPIBase::OnTimer(Timer&)
{
  OnIdle();
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* pParam = GetParam(paramIdx);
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
