#include "IPlugVST2.h"

IPlugVST2::IPlugVST2(const InstanceInfo& info, const Config& config)
  : IPlugAPIBase(config, kAPIVST2)
  , IPlugProcessor(config, kAPIVST2)
{
}

IPlugVST2::~IPlugVST2() = default;
