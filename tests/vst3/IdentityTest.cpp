// What a host learns from the module before it creates anything: entry
// points, factory, class description.

#include <dlfcn.h>

#include "PlugConfig.h"
#include "VST3TestSupport.h"
#include "vst3/VST3Util.h"

using namespace vst3;
using namespace vst3test;

namespace
{
// Compared byte for byte with memcmp in every class-info form, and passed, cast to const char*, as
// the class ID to createInstance.
const uint8 kExpectedCid[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                0x54, 0x73, 0x76, 0x6E, 0x48, 0x6C, 0x76, 0x6E};

// Each test loads the module afresh and walks the host's path: ModuleEntry, then GetPluginFactory;
// TearDown undoes it in reverse.
class VST3Module : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // RTLD_NOW makes an unresolved symbol fail here rather than mid-test; RTLD_NODELETE keeps the
    // module mapped after dlclose, so its static data survives into the next test's dlopen.
    mModule =
      dlopen(VST3HostedPlugin::ModulePath(HALVORINE_VST3_BUNDLE).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(mModule, nullptr) << dlerror();
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(mModule, "ModuleEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry(mModule));
    mGetFactory = reinterpret_cast<GetFactoryProc>(dlsym(mModule, "GetPluginFactory"));
    ASSERT_NE(mGetFactory, nullptr);
    mFactory = mGetFactory();
    ASSERT_NE(mFactory, nullptr);
  }

  void TearDown() override
  {
    // Released before ModuleExit, so the module is never shut down while a factory reference is
    // still held.
    if (mFactory) mFactory->release();
    if (mModule)
    {
      if (auto exitProc = reinterpret_cast<ModuleExitProc>(dlsym(mModule, "ModuleExit")))
      {
        EXPECT_TRUE(exitProc());
      }
      dlclose(mModule);
    }
  }

  // On refusal the failure is recorded and null is returned; on success the caller owns one
  // reference and must release it.
  template <class I>
  I* Query()
  {
    void* p = nullptr;
    EXPECT_EQ(mFactory->queryInterface(I::iid.Data(), &p), kResultOk);
    return static_cast<I*>(p);
  }

  void* mModule = nullptr;
  GetFactoryProc mGetFactory = nullptr;
  IPluginFactory* mFactory = nullptr;
};
} // namespace

// ModuleExit must resolve, while none of the internal names, in mangled or plain spelling, may.
TEST_F(VST3Module, ExportsOnlyTheEntryPoints)
{
  EXPECT_NE(dlsym(mModule, "ModuleExit"), nullptr);
  // The platform and the plug-in class stay inside the module.
  for (const char* hidden : {"InitModule", "DeinitModule", "_Z8MakePlugRK12InstanceInfo", "MakePlug"})
    EXPECT_EQ(dlsym(mModule, hidden), nullptr) << hidden;
}

TEST_F(VST3Module, FactoryIsOneObjectForTheProcess)
{
  // The extra reference this call hands out is released here, so TearDown's release balances the
  // first one.
  IPluginFactory* again = mGetFactory();
  EXPECT_EQ(again, mFactory);
  again->release();
}

TEST_F(VST3Module, FactoryInfo)
{
  PFactoryInfo info;
  // Non-zero filler means a field getFactoryInfo leaves unwritten cannot pass STREQ as an empty or
  // terminated string.
  std::memset(&info, 0x5A, sizeof(info));
  ASSERT_EQ(mFactory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Tessovane");
  EXPECT_STREQ(info.url, kVST3FactoryURL);
  EXPECT_STREQ(info.email, kVST3FactoryEmail);
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(mFactory->countClasses(), 1);
}

// Fields shared by the three forms must agree; the Unicode form's name, vendor, version and
// sdkVersion are UTF-16, read with a 64-unit limit, while category and subCategories stay narrow.
TEST_F(VST3Module, ClassInfoInAllThreeForms)
{
  PClassInfo info1{};
  ASSERT_EQ(mFactory->getClassInfo(0, &info1), kResultOk);
  EXPECT_EQ(std::memcmp(info1.cid, kExpectedCid, 16), 0);
  EXPECT_EQ(info1.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info1.category, "Audio Module Class");
  EXPECT_STREQ(info1.name, "Halvorine");

  IPluginFactory2* f2 = Query<IPluginFactory2>();
  ASSERT_NE(f2, nullptr);
  PClassInfo2 info2{};
  ASSERT_EQ(f2->getClassInfo2(0, &info2), kResultOk);
  EXPECT_EQ(std::memcmp(info2.cid, kExpectedCid, 16), 0);
  EXPECT_EQ(info2.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info2.category, "Audio Module Class");
  EXPECT_STREQ(info2.name, "Halvorine");
  EXPECT_EQ(info2.classFlags, 2u);
  EXPECT_STREQ(info2.subCategories, "Fx|Dynamics");
  // The class-level vendor is empty; the vendor name appears only in the factory info.
  EXPECT_STREQ(info2.vendor, "");
  EXPECT_STREQ(info2.version, "1.0.3");
  EXPECT_STREQ(info2.sdkVersion, "VST 3.7.2");
  f2->release();

  IPluginFactory3* f3 = Query<IPluginFactory3>();
  ASSERT_NE(f3, nullptr);
  PClassInfoW infoW{};
  ASSERT_EQ(f3->getClassInfoUnicode(0, &infoW), kResultOk);
  EXPECT_EQ(std::memcmp(infoW.cid, kExpectedCid, 16), 0);
  EXPECT_EQ(infoW.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(infoW.category, "Audio Module Class");
  EXPECT_EQ(Utf16ToUtf8(infoW.name, 64), "Halvorine");
  EXPECT_EQ(infoW.classFlags, 2u);
  EXPECT_STREQ(infoW.subCategories, "Fx|Dynamics");
  EXPECT_EQ(Utf16ToUtf8(infoW.vendor, 64), "");
  EXPECT_EQ(Utf16ToUtf8(infoW.version, 64), "1.0.3");
  EXPECT_EQ(Utf16ToUtf8(infoW.sdkVersion, 64), "VST 3.7.2");
  f3->release();
}

TEST_F(VST3Module, BadRequestsAreRefused)
{
  PClassInfo info{};
  // Out-of-range indices may fail with any code; only a null output is pinned to kInvalidArgument.
  EXPECT_NE(mFactory->getClassInfo(1, &info), kResultOk);
  EXPECT_NE(mFactory->getClassInfo(-1, &info), kResultOk);
  EXPECT_EQ(mFactory->getClassInfo(0, nullptr), kInvalidArgument);

  // A non-null sentinel proves that nullptr is written on failure instead of the pointer being
  // left as it was.
  void* obj = reinterpret_cast<void*>(1);
  // Neither the class nor an interface it serves: used as an unknown class here and as an unknown
  // interface below.
  const Uid otherClass = Uid::Make(1, 2, 3, 4);
  EXPECT_NE(mFactory->createInstance(otherClass.Data(), IComponent::iid.Data(), &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);

  // The right class, an interface it does not have.
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(mFactory->createInstance(reinterpret_cast<const char*>(kExpectedCid), otherClass.Data(), &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(VST3Module, OneObjectServesEveryRole)
{
  void* obj = nullptr;
  ASSERT_EQ(mFactory->createInstance(reinterpret_cast<const char*>(kExpectedCid), IComponent::iid.Data(), &obj),
            kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  TUID controllerCid;
  // No separate controller class is named; the loop below shows the component answers as
  // IEditController itself.
  EXPECT_EQ(component->getControllerClassId(controllerCid), kResultFalse);

  for (const Uid* iid : {&IAudioProcessor::iid, &IEditController::iid, &IUnitInfo::iid, &FUnknown::iid})
  {
    void* role = nullptr;
    ASSERT_EQ(component->queryInterface(iid->Data(), &role), kResultOk);
    // The same object: asking the role for the component gives it back.
    void* back = nullptr;
    ASSERT_EQ(static_cast<FUnknown*>(role)->queryInterface(IComponent::iid.Data(), &back), kResultOk);
    // Getting IComponent back from each role must yield the very pointer createInstance gave, so
    // one object stands behind every interface.
    EXPECT_EQ(back, obj);
    static_cast<FUnknown*>(back)->release();
    static_cast<FUnknown*>(role)->release();
  }
  void* none = nullptr;
  EXPECT_EQ(component->queryInterface(IPluginFactory::iid.Data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  // All loop references were released, so dropping the createInstance reference must bring the
  // count to zero.
  EXPECT_EQ(component->release(), 0u);
}

TEST(VST3Loader, ReportsIdentityAndEveryParameter)
{
  auto plugin = LoadBundle();
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->Format(), "VST3");
  EXPECT_EQ(plugin->Name(), "Halvorine");
  EXPECT_EQ(plugin->Vendor(), "Tessovane");
  EXPECT_EQ(plugin->Version(), "1.0.3");
  EXPECT_EQ(plugin->Category(), "Fx|Dynamics");
  // Two beyond the plug-in's own: the host bypass and the preset, as the expected list in
  // ParamTest shows.
  EXPECT_EQ(plugin->NumParams(), kNumPlugParams + 2);
  EXPECT_EQ(plugin->PresetNames(), std::vector<std::string>{"Default"});
  EXPECT_EQ(plugin->TailSamples(), 0);
}

TEST(VST3Loader, RefusesWhatIsNoModule)
{
  std::string error;
  EXPECT_EQ(VST3HostedPlugin::Open("/nonexistent/Nothing.vst3", error), nullptr);
  EXPECT_FALSE(error.empty());
}
