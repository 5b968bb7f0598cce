// The VST3 module: its exported entry points and the one plug-in factory,
// which describes the single class and creates instances through MakePlug.
// Only the three entry points are visible outside the module.

#include <mutex>
#include <new>

#include "PlugConfig.h"
#include "PluginBase.h"
#include "VST3Util.h"

using namespace vst3;

#define VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
constexpr Uid kClassUid = Uid::Make(kVST3ClassIDWord0, kVST3ClassIDWord1, kPlugMfrID, kPlugUniqueID);
constexpr const char* kAudioEffectCategory = "Audio Module Class";
constexpr const char* kClassVendor = ""; // the factory's vendor applies

// The fields every class-info record starts with, in each record's own form.
template <class Info>
void FillClassHead(Info* info)
{
  std::memset(info, 0, sizeof(*info));
  kClassUid.CopyTo(info->cid);
  info->cardinality = PClassInfo::kManyInstances;
  CopyString(info->category, kAudioEffectCategory, PClassInfo::kCategorySize);
}

class VST3Factory final : public IPluginFactory3
{
public:
  tresult queryInterface(const TUID iid, void** obj) override
  {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Equals(iid) || IPluginFactory::iid.Equals(iid) || IPluginFactory2::iid.Equals(iid) ||
        IPluginFactory3::iid.Equals(iid))
    {
      addRef();
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }

  // The factory lives as long as the module; the count is kept for form.
  uint32 addRef() override { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32 release() override { return mRefCount.fetch_sub(1, std::memory_order_relaxed) - 1; }

  tresult getFactoryInfo(PFactoryInfo* info) override
  {
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof(*info));
    CopyString(info->vendor, kPlugMfrName, PFactoryInfo::kNameSize);
    CopyString(info->url, kVST3FactoryURL, PFactoryInfo::kURLSize);
    CopyString(info->email, kVST3FactoryEmail, PFactoryInfo::kEmailSize);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
  }

  int32 countClasses() override { return 1; }

  tresult getClassInfo(int32 index, PClassInfo* info) override
  {
    if (index != 0 || !info) return kInvalidArgument;
    FillClassHead(info);
    CopyString(info->name, kPlugName, PClassInfo::kNameSize);
    return kResultOk;
  }

  tresult getClassInfo2(int32 index, PClassInfo2* info) override
  {
    if (index != 0 || !info) return kInvalidArgument;
    FillClassHead(info);
    CopyString(info->name, kPlugName, PClassInfo::kNameSize);
    info->classFlags = kSimpleModeSupported;
    CopyString(info->subCategories, kVST3Subcategory, PClassInfo2::kSubCategoriesSize);
    CopyString(info->vendor, kClassVendor, PClassInfo2::kVendorSize);
    CopyString(info->version, kPlugVersionStr, PClassInfo2::kVersionSize);
    CopyString(info->sdkVersion, kVST3SDKVersion, PClassInfo2::kVersionSize);
    return kResultOk;
  }

  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override
  {
    if (index != 0 || !info) return kInvalidArgument;
    FillClassHead(info);
    Utf8ToUtf16(kPlugName, info->name, PClassInfo::kNameSize);
    info->classFlags = kSimpleModeSupported;
    CopyString(info->subCategories, kVST3Subcategory, PClassInfo2::kSubCategoriesSize);
    Utf8ToUtf16(kClassVendor, info->vendor, PClassInfo2::kVendorSize);
    Utf8ToUtf16(kPlugVersionStr, info->version, PClassInfo2::kVersionSize);
    Utf8ToUtf16(kVST3SDKVersion, info->sdkVersion, PClassInfo2::kVersionSize);
    return kResultOk;
  }

  tresult createInstance(FIDString cid, FIDString iid, void** obj) override
  {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    if (!kClassUid.Equals(cid)) return kNoInterface;

    InstanceInfo info;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      info.mVST3Context = mHostContext;
    }
    IPlugVST3* pPlug = nullptr;
    try
    {
      pPlug = MakePlug(info);
    }
    catch (const std::bad_alloc&)
    {
      return kOutOfMemory;
    }
    catch (...)
    {
      return kInternalError;
    }
    // The new object holds one reference; the interface asked for takes its own.
    const tresult result = pPlug->queryInterface(iid, obj);
    pPlug->release();
    return result;
  }

  tresult setHostContext(FUnknown* context) override
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (context) context->addRef();
    if (mHostContext) mHostContext->release();
    mHostContext = context;
    return kResultOk;
  }

private:
  std::atomic<uint32> mRefCount{0};
  std::mutex mMutex;
  // Held until replaced. Not released at unload: the host may be gone by then.
  FUnknown* mHostContext = nullptr;
};

bool InitModule() { return true; }
bool DeinitModule() { return true; }
} // namespace

VST3_EXPORT IPluginFactory* GetPluginFactory()
{
  // Built on the first call, thread-safely; each call hands out a reference.
  static VST3Factory sFactory;
  sFactory.addRef();
  return &sFactory;
}

VST3_EXPORT bool ModuleEntry(void*) { return InitModule(); }

VST3_EXPORT bool ModuleExit() { return DeinitModule(); }
