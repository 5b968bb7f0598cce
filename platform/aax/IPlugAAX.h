#pragma once
// AAX format base of the plug-in class: an adapter model without the SDK.

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"

class IPlugAAX : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugAAX(const InstanceInfo& info, const Config& config);
  ~IPlugAAX() override;
};
