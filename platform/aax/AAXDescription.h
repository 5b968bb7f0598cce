#pragma once
// The AAX effect description: what the host learns about the plug-in before
// it creates an instance. DescribeEffect makes the description calls on the
// host's collection; DescriptionRecord is a collection that keeps them.

#include <vector>

#include "AAXInterface.h"

namespace aax
{
// Factories the description registers (AAXEntry.cpp): a new instance made
// by MakePlug (an IPlugAAX), and a new editor view (an IPlugAAXView).
void* CreateEffectParameters();
void* CreateEffectGUI();

// Stem format for a channel count; kStemFormatNone where AAX has no layout.
uint32_t StemFormatForChannels(int nChannels);

// Describes the effect: names, category, one component per channel
// configuration, the two factories, then the effect itself (only if every
// step so far succeeded), then manufacturer name and package version.
// Returns the first failure, or kSuccess.
int32_t DescribeEffect(IDescriptionHost& host);

// Records every description call and answers kSuccess.
class DescriptionRecord : public IDescriptionHost
{
public:
  enum EStep
  {
    kEffectName,
    kPackageName,
    kCategory,
    kComponent,
    kProcPtr,
    kEffect,
    kManufacturerName,
    kPackageVersion
  };

  int32_t AddEffectName(const std::string& name) override;
  int32_t AddPackageName(const std::string& name) override;
  int32_t AddCategory(uint32_t category) override;
  int32_t AddComponent(const ComponentDescription& component) override;
  int32_t AddProcPtr(EProcPtrID id, CreateProc proc) override;
  int32_t AddEffect(const std::string& effectID) override;
  int32_t SetManufacturerName(const std::string& name) override;
  int32_t SetPackageVersion(uint32_t version) override;

  std::vector<EStep> mSteps; // every call, in order
  std::vector<std::string> mEffectNames, mPackageNames;
  std::vector<uint32_t> mCategories;
  std::vector<ComponentDescription> mComponents;
  std::vector<std::pair<EProcPtrID, CreateProc>> mProcPtrs;
  std::vector<std::string> mEffects;
  std::string mManufacturerName;
  uint32_t mPackageVersion = 0;
};
} // namespace aax
