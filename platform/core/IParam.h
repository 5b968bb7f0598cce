#pragma once
// One host-visible parameter: range, shape, display and an atomically stored value.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IParam;

// Maps a normalised value (0..1) to the parameter's own unit and back.
class IParamShape
{
public:
  virtual ~IParamShape() = default;
  virtual std::unique_ptr<IParamShape> Clone() const = 0;
  virtual void Init(const IParam&) {}
  virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
  virtual double ValueToNormalized(double value, const IParam& param) const = 0;
};

// min + n * (max - min)
class ShapeLinear : public IParamShape
{
public:
  std::unique_ptr<IParamShape> Clone() const override;
  double NormalizedToValue(double normalized, const IParam& param) const override;
  double ValueToNormalized(double value, const IParam& param) const override;
};

// min * (max / min)^n; back again n = ln(value / min) / ln(max / min)
class ShapeExp : public IParamShape
{
public:
  std::unique_ptr<IParamShape> Clone() const override;
  void Init(const IParam& param) override;
  double NormalizedToValue(double normalized, const IParam& param) const override;
  double ValueToNormalized(double value, const IParam& param) const override;

private:
  double mMul = 1.0;
  double mAdd = 0.0;
};

class IParam
{
public:
  // clang-format off
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };
  enum EParamUnit { kUnitPercentage, kUnitSeconds, kUnitMilliseconds, kUnitSamples, kUnitDB, kUnitLinearGain,
                    kUnitPan, kUnitPhase, kUnitDegrees, kUnitMeters, kUnitRate, kUnitRatio, kUnitFrequency,
                    kUnitOctaves, kUnitCents, kUnitAbsCents, kUnitSemitones, kUnitMIDINote, kUnitMIDICC,
                    kUnitCustom };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 0x1, kFlagStepped = 0x2, kFlagNegateDisplay = 0x4,
                kFlagSignDisplay = 0x8, kFlagMeta = 0x10 };
  // clang-format on

  using DisplayFunc = std::function<void(double value, std::string& display)>;

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  const IParamShape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);
  // Two or more named choices 0..nEnums-1, stepped.
  void InitEnum(const char* name, int defaultVal, int nEnums, const char* label, int flags, const char* group,
                std::initializer_list<const char*> listItems);

  // Value in the parameter's own unit. Set() ignores a non-finite value, so a
  // corrupt state or host call never reaches the plug-in as NaN or inf.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }
  void Set(double value);                // snapped (if stepped) and clamped
  void SetNormalized(double normalized); // shaped, snapped, clamped
  void SetRaw(double value);             // atomic store as given (finite values only)
  void SetToDefault() { SetRaw(mDefault); }
  double GetNormalized() const { return ToNormalized(Value()); }

  double Constrain(double value) const;           // snap if stepped, clamp to [min, max]
  double ToNormalized(double value) const;        // constrain, shape, clamp to [0, 1]
  double FromNormalized(double normalized) const; // shape, constrain
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  bool Stepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  int GetFlags() const { return mFlags; }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  const IParamShape& GetShape() const { return *mShape; }

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* GetDisplayText(double value) const; // text of the entry nearest value, or nullptr
  const char* GetDisplayTextAtIdx(int idx) const;

  // Display of a value (current one by default): a display text where one
  // exists and withDisplayText is set, else the number with the precision of
  // the step (one decimal for 0.1, none for whole steps).
  void GetDisplay(std::string& display, bool withDisplayText = true) const;
  void GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText = true) const;
  void GetDisplayWithLabel(std::string& display, bool withDisplayText = true) const;
  // Text typed by a user or host -> value (display texts first, then a number);
  // the result is constrained. Unparseable text gives the current value.
  double StringToValue(const char* str) const;

private:
  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0, mMax = 1.0, mStep = 1.0, mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = 0;
  std::string mName, mLabel, mGroup;
  std::unique_ptr<IParamShape> mShape;
  DisplayFunc mDisplayFunc;
  std::vector<std::string> mDisplayTexts;
};
