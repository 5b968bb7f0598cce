#include "IPlugAAX.h"

IPlugAAX::IPlugAAX(const InstanceInfo& info, const Config& config)
  : IPlugAPIBase(config, kAPIAAX)
  , IPlugProcessor(config, kAPIAAX)
{
}

IPlugAAX::~IPlugAAX() = default;
