#include "IPlugVST3.h"

IPlugVST3::IPlugVST3(const InstanceInfo& info, const Config& config)
  : IPlugAPIBase(config, kAPIVST3)
  , IPlugProcessor(config, kAPIVST3)
{
}

IPlugVST3::~IPlugVST3() = default;
