// The AAX effect description: its steps, its twelve components and the rule
// that the effect is added only when every step before succeeded.

#include <gtest/gtest.h>

#include <memory>

#include "aax/AAXDescription.h"
#include "aax/IPlugAAX.h"
#include "aax/IPlugAAXView.h"

using namespace aax;
using Step = DescriptionRecord::EStep;

namespace
{
// A collection whose nth call of one kind fails.
class FailingRecord : public DescriptionRecord
{
public:
  // The base method runs before Fail, so the base record stores each call even when its result is
  // replaced by the error.
  FailingRecord(Step kind, int nth) : mKind(kind), mNth(nth) {}
  int32_t AddEffectName(const std::string& n) override
  {
    return Fail(kEffectName, DescriptionRecord::AddEffectName(n));
  }
  int32_t AddCategory(uint32_t c) override { return Fail(kCategory, DescriptionRecord::AddCategory(c)); }
  int32_t AddComponent(const ComponentDescription& c) override
  {
    return Fail(kComponent, DescriptionRecord::AddComponent(c));
  }
  int32_t AddProcPtr(EProcPtrID id, CreateProc p) override
  {
    return Fail(kProcPtr, DescriptionRecord::AddProcPtr(id, p));
  }
  int32_t AddEffect(const std::string& id) override { return Fail(kEffect, DescriptionRecord::AddEffect(id)); }
  int32_t SetManufacturerName(const std::string& n) override
  {
    return Fail(kManufacturerName, DescriptionRecord::SetManufacturerName(n));
  }

  // A value distinct from the success code, so the tests can see that DescribeEffect passes on the
  // exact error it was given.
  static constexpr int32_t kError = -20099;

private:
  // Counts only calls of mKind. With nth 5 for components, the fifth AddComponent returns kError
  // and every other call keeps its own result.
  int32_t Fail(Step kind, int32_t result)
  {
    if (kind != mKind) return result;
    return ++mSeen == mNth ? kError : result;
  }
  Step mKind;
  int mNth;
  int mSeen = 0;
};
} // namespace

// Expected order: name and package name twice, the category, twelve components, two factory
// pointers, the effect, then the manufacturer and package version.
TEST(AAXDescription, StepsInOrder)
{
  DescriptionRecord record;
  ASSERT_EQ(DescribeEffect(record), kSuccess);

  std::vector<Step> expected = {Step::kEffectName, Step::kPackageName, Step::kEffectName, Step::kPackageName,
                                Step::kCategory};
  expected.insert(expected.end(), 12, Step::kComponent);
  for (Step s : {Step::kProcPtr, Step::kProcPtr, Step::kEffect, Step::kManufacturerName, Step::kPackageVersion})
    expected.push_back(s);
  EXPECT_EQ(record.mSteps, expected);

  const std::vector<std::string> names = {"Halvorine", "Halvorin"};
  EXPECT_EQ(record.mEffectNames, names);
  EXPECT_EQ(record.mPackageNames, names);
  EXPECT_EQ(record.mCategories, std::vector<uint32_t>{2});
  EXPECT_EQ(record.mEffects, std::vector<std::string>{"com.Tessovane.aax.Halvorine"});
  EXPECT_EQ(record.mManufacturerName, "Tsvn");
  EXPECT_EQ(record.mPackageVersion, 0x00010003u);
  ASSERT_EQ(record.mProcPtrs.size(), 2u);
  EXPECT_EQ(record.mProcPtrs[0].first, kProcPtrCreateEffectParameters);
  EXPECT_EQ(record.mProcPtrs[1].first, kProcPtrCreateEffectGUI);
}

TEST(AAXDescription, TwelveComponents)
{
  DescriptionRecord record;
  DescribeEffect(record);
  ASSERT_EQ(record.mComponents.size(), 12u);
  const uint32_t stems[12] = {0x00000001, 0x00010002, 0x00020003, 0x00040004, 0x00050005, 0x00060006,
                              0x000B0007, 0x000C0008, 0xFF9C0000, 0x000D000A, 0xFF9C0000, 0x001A000C};
  // Character k gives the last byte of configuration k's type IDs. For example, 0x51766600 | '1'
  // gives 0x51766631, and 'C' gives 0x51766643 for the twelfth.
  const char digits[] = "123456789ABC";
  for (int k = 0; k < 12; ++k)
  {
    const ComponentDescription& c = record.mComponents[k];
    SCOPED_TRACE("configuration " + std::to_string(k + 1));
    EXPECT_EQ(c.mManufacturerID, 0x5473766Eu);
    EXPECT_EQ(c.mProductID, 0x486C766Eu);
    EXPECT_EQ(c.mNativeTypeID, 0x51766600u | static_cast<uint8_t>(digits[k]));
    EXPECT_EQ(c.mAudioSuiteTypeID, 0x51766100u | static_cast<uint8_t>(digits[k]));
    // Input and output stem formats are the same for each configuration.
    EXPECT_EQ(c.mInputStemFormat, stems[k]);
    EXPECT_EQ(c.mOutputStemFormat, stems[k]);
    EXPECT_TRUE(c.mCanBypass);
    EXPECT_TRUE(c.mUsesTransport);
    EXPECT_EQ(c.mMIDINodeName, "Halvorine Midi");
    EXPECT_FALSE(c.mMIDIInput || c.mMIDIOutput || c.mMIDIGlobal);
    EXPECT_EQ(c.mNumMeters, 0);
    EXPECT_FALSE(c.mSideChain);
    EXPECT_EQ(c.mNumAuxOutputStems, 0);
    EXPECT_FALSE(c.mHybrid);
  }
  EXPECT_EQ(record.mComponents[0].mNativeTypeID, 0x51766631u);
  EXPECT_EQ(record.mComponents[11].mNativeTypeID, 0x51766643u);
  EXPECT_EQ(record.mComponents[0].mAudioSuiteTypeID, 0x51766131u);
  EXPECT_EQ(record.mComponents[11].mAudioSuiteTypeID, 0x51766143u);
}

// Whichever step fails, DescribeEffect returns that step's error. The manufacturer and package
// version steps still run last, but the effect is added only if no earlier step failed.
TEST(AAXDescription, EffectAddedOnlyWhenEveryEarlierStepSucceeded)
{
  struct Case
  {
    Step kind;
    int nth;
    bool effectAdded;
  };
  const Case cases[] = {
    {Step::kEffectName, 1, false}, {Step::kEffectName, 2, false},      {Step::kCategory, 1, false},
    {Step::kComponent, 5, false},  {Step::kComponent, 12, false},      {Step::kProcPtr, 2, false},
    {Step::kEffect, 1, true},      {Step::kManufacturerName, 1, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("failing step " + std::to_string(c.kind) + " #" + std::to_string(c.nth));
    FailingRecord record(c.kind, c.nth);
    EXPECT_EQ(DescribeEffect(record), FailingRecord::kError);
    // A failure at the effect step or later comes after the effect was recorded, so only those
    // cases keep it.
    EXPECT_EQ(record.mEffects.size(), c.effectAdded ? 1u : 0u);
    // Set whatever happened before.
    EXPECT_EQ(record.mManufacturerName, "Tsvn");
    EXPECT_EQ(record.mPackageVersion, 0x00010003u);
    ASSERT_GE(record.mSteps.size(), 2u);
    EXPECT_EQ(record.mSteps[record.mSteps.size() - 2], Step::kManufacturerName);
    EXPECT_EQ(record.mSteps.back(), Step::kPackageVersion);
  }
}

// Factory 0 builds the processing instance and factory 1 its editor. The caller owns both, so they
// are held in unique_ptr here.
TEST(AAXDescription, FactoriesMakeAnInstanceAndAnEditorObject)
{
  DescriptionRecord record;
  DescribeEffect(record);
  std::unique_ptr<IPlugAAX> plug(static_cast<IPlugAAX*>(record.mProcPtrs[0].second()));
  ASSERT_TRUE(plug);
  EXPECT_EQ(plug->NParams(), 54);
  EXPECT_STREQ(plug->GetBundleID(), "");
  std::unique_ptr<IPlugAAXView> view(static_cast<IPlugAAXView*>(record.mProcPtrs[1].second()));
  ASSERT_TRUE(view);
  // The view reports its size only once it is bound to an instance.
  view->Initialize(plug.get());
  int w = 0, h = 0;
  view->GetViewSize(w, h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 470);
}
