#pragma once
// VST3 format base of the plug-in class. (Adapter: see the other files here.)

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"

class IPlugVST3 : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;
};
