#pragma once
// VST2 format base of the plug-in class. (Adapter: see the other files here.)

#include "../core/IPlugAPIBase.h"
#include "../core/IPlugProcessor.h"

class IPlugVST2 : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugVST2(const InstanceInfo& info, const Config& config);
  ~IPlugVST2() override;
};
