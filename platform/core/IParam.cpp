/*
 * Parameters hold a range, a step, a shape and display settings, which InitDouble or InitEnum set,
 * plus a value stored atomically. Set and SetNormalized store values only after Constrain has
 * snapped stepped values and clamped them. StringToValue also returns constrained values. The
 * shape object converts between the 0..1 normalised range and the parameter's own unit. GetDisplay
 * turns a value into a display text, or into a number formatted with the step's precision, and
 * StringToValue reads either form back.
 */
#include "IParam.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// ---- shapes --------------------------------------------------------------

std::unique_ptr<IParamShape> ShapeLinear::Clone() const { return std::make_unique<ShapeLinear>(*this); }

double ShapeLinear::NormalizedToValue(double normalized, const IParam& param) const
{
  return param.GetMin() + normalized * (param.GetMax() - param.GetMin());
}

double ShapeLinear::ValueToNormalized(double value, const IParam& param) const
{
  const double range = param.GetRange();
  // A zero range (min equal to max) maps every value to 0 instead of dividing by zero.
  return range != 0.0 ? (value - param.GetMin()) / range : 0.0;
}

std::unique_ptr<IParamShape> ShapeExp::Clone() const { return std::make_unique<ShapeExp>(*this); }

void ShapeExp::Init(const IParam& param)
{
  // Only meaningful for a positive range; anything else degenerates to the minimum.
  const double lo = param.GetMin(), hi = param.GetMax();
  // With mAdd = ln(lo) and mMul = ln(hi/lo), exp(mAdd + n*mMul) gives lo at n=0 and hi at n=1;
  // e.g. a range of 20..20000 gives 200 at n = 1/3.
  if (lo > 0.0 && hi > 0.0)
  {
    mAdd = std::log(lo);
    mMul = std::log(hi / lo);
  }
  else
  {
    mAdd = 0.0;
    mMul = 0.0;
  }
}

double ShapeExp::NormalizedToValue(double normalized, const IParam& param) const
{
  // A zero mMul marks a range Init could not use (an end not above zero, or min equal to max), so
  // every normalised value maps to the minimum.
  if (mMul == 0.0) return param.GetMin();
  return std::exp(mAdd + normalized * mMul);
}

double ShapeExp::ValueToNormalized(double value, const IParam&) const
{
  // A value that is not above zero, or NaN, has no usable logarithm and maps to 0.
  if (mMul == 0.0 || !(value > 0.0)) return 0.0;
  return (std::log(value) - mAdd) / mMul;
}

// ---- parameter -----------------------------------------------------------

namespace
{
// Decimals needed to show multiples of step: 0.1 -> 1, 0.01 -> 2, 1 -> 0.
int PrecisionFromStep(double step)
{
  step = std::fabs(step);
  if (!(step > 0.0) || !std::isfinite(step)) return 0;
  for (int d = 0; d < 6; ++d)
  {
    // Tests step*10^d for a whole number with a relative tolerance: 0.25 fails at d=0 and d=1
    // (0.25, 2.5) and passes at d=2.
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, scaled)) return d;
  }
  // Steps that need more than five decimals are shown with six.
  return 6;
}

// printf with the given decimals; a result that reads as zero never carries a sign.
void FormatNumber(double value, int precision, bool sign, std::string& out)
{
  char buf[64];
  std::snprintf(buf, sizeof(buf), sign ? "%+.*f" : "%.*f", precision, value);
  if (buf[0] == '-' || buf[0] == '+')
  {
    // E.g. -0.04 with one decimal prints "-0.0"; no digit 1-9 follows the sign, so the sign is
    // dropped to give "0.0".
    bool allZero = true;
    for (const char* p = buf + 1; *p; ++p)
      if (*p >= '1' && *p <= '9') allZero = false;
    if (allZero) std::memmove(buf, buf + 1, std::strlen(buf)); // includes the terminator
  }
  out = buf;
}
} // namespace

// A default-constructed parameter already has a linear shape, so normalised conversions work
// before any Init call.
IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const IParamShape& shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  mType = kTypeDouble;
  mDisplayTexts.clear();
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mUnit = unit;
  mFlags = flags;
  // Non-finite bounds fall back (min to 0, max to min) and swapped bounds are reordered, so mMin
  // <= mMax holds afterwards.
  if (!std::isfinite(minVal)) minVal = 0.0;
  if (!std::isfinite(maxVal)) maxVal = minVal;
  mMin = std::min(minVal, maxVal);
  mMax = std::max(minVal, maxVal);
  // A zero, negative or non-finite step becomes 1, which also gives a display precision of 0
  // decimals.
  mStep = (std::isfinite(step) && step > 0.0) ? step : 1.0;
  mDisplayPrecision = PrecisionFromStep(mStep);
  mDisplayFunc = std::move(displayFunc);
  // The shape is cloned so the caller's object need not outlive the parameter; Init runs only
  // after mMin and mMax are set because ShapeExp reads them.
  mShape = shape.Clone();
  mShape->Init(*this);
  // The default is snapped and clamped like any other value; a non-finite default becomes the
  // minimum.
  mDefault = Constrain(std::isfinite(defaultVal) ? defaultVal : mMin);
  SetRaw(mDefault);
}

void IParam::InitEnum(const char* name, int defaultVal, int nEnums, const char* label, int flags, const char* group,
                      std::initializer_list<const char*> listItems)
{
  // A count below one is treated as one; the range is 0..n-1 in whole steps, e.g. nEnums 4 gives
  // 0..3.
  const int n = std::max(nEnums, 1);
  InitDouble(name, defaultVal, 0.0, n - 1, 1.0, label, flags | kFlagStepped, group, ShapeLinear(), kUnitCustom);
  // Set after InitDouble, which had set kTypeDouble and cleared mDisplayTexts.
  mType = kTypeEnum;
  for (const char* item : listItems)
  {
    // List items beyond n are dropped; with fewer items, the choices left over have no text and
    // show as numbers.
    if (static_cast<int>(mDisplayTexts.size()) >= n) break;
    mDisplayTexts.emplace_back(item ? item : "");
  }
}

void IParam::Set(double value)
{
  // A non-finite input leaves the stored value unchanged.
  if (!std::isfinite(value)) return;
  SetRaw(Constrain(value));
}

void IParam::SetNormalized(double normalized)
{
  if (!std::isfinite(normalized)) return;
  SetRaw(FromNormalized(normalized));
}

void IParam::SetRaw(double value)
{
  if (!std::isfinite(value)) return;
  // Relaxed ordering makes the store atomic but orders no other memory access around it.
  mValue.store(value, std::memory_order_relaxed);
}

double IParam::Constrain(double value) const
{
  // NaN becomes the minimum; infinities skip snapping and are clamped to the nearer end.
  if (std::isnan(value)) return mMin;
  // Nearest whole multiple of the step, halves away from zero.
  if (Stepped() && mStep > 0.0 && std::isfinite(value)) value = std::round(value / mStep) * mStep;
  // Clamping follows the snap because snapping can pass an end: max 0.9 with step 0.5 snaps 0.9 to
  // 1.0, which is clamped back to 0.9.
  return std::clamp(value, mMin, mMax);
}

double IParam::ToNormalized(double value) const
{
  // A non-finite shape result becomes 0.
  const double n = mShape->ValueToNormalized(Constrain(value), *this);
  return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.0;
}

double IParam::FromNormalized(double normalized) const
{
  // NaN counts as 0 and the input is clamped, so the shape only ever sees 0..1.
  if (std::isnan(normalized)) normalized = 0.0;
  normalized = std::clamp(normalized, 0.0, 1.0);
  return Constrain(mShape->NormalizedToValue(normalized, *this));
}

const char* IParam::GetDisplayText(double value) const
{
  if (mDisplayTexts.empty() || !std::isfinite(value)) return nullptr;
  // Rounds to the nearest entry, so 1.4 gives entry 1 and 1.6 gives entry 2; an index outside the
  // list gives nullptr.
  const double idx = std::round(value);
  if (idx < 0.0 || idx >= static_cast<double>(mDisplayTexts.size())) return nullptr;
  return mDisplayTexts[static_cast<size_t>(idx)].c_str();
}

const char* IParam::GetDisplayTextAtIdx(int idx) const
{
  if (idx < 0 || idx >= NDisplayTexts()) return nullptr;
  return mDisplayTexts[static_cast<size_t>(idx)].c_str();
}

void IParam::GetDisplay(std::string& display, bool withDisplayText) const
{
  GetDisplay(Value(), false, display, withDisplayText);
}

void IParam::GetDisplay(double value, bool normalized, std::string& display, bool withDisplayText) const
{
  // A normalised input is shaped, snapped and clamped before display.
  if (normalized) value = FromNormalized(value);

  // A display function takes precedence over the display texts and over the negate and sign flags.
  if (mDisplayFunc)
  {
    mDisplayFunc(value, display);
    return;
  }

  if (withDisplayText)
  {
    if (const char* text = GetDisplayText(value))
    {
      display = text;
      return;
    }
  }

  // Negation affects only the shown number; StringToValue applies it again to read typed text
  // back.
  if (mFlags & kFlagNegateDisplay) value = -value;
  FormatNumber(value, mDisplayPrecision, (mFlags & kFlagSignDisplay) != 0, display);
}

void IParam::GetDisplayWithLabel(std::string& display, bool withDisplayText) const
{
  GetDisplay(display, withDisplayText);
  if (!mLabel.empty())
  {
    display += ' ';
    display += mLabel;
  }
}

double IParam::StringToValue(const char* str) const
{
  if (!str) return Value();

  // The first display text that matches regardless of case gives its index, constrained, as the
  // value.
  for (size_t i = 0; i < mDisplayTexts.size(); ++i)
    if (strcasecmp(str, mDisplayTexts[i].c_str()) == 0) return Constrain(static_cast<double>(i));

  // errno is cleared so that ERANGE reflects only this strtod call; no digits, overflow or a
  // non-finite result such as "inf" give the current value.
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(str, &end);
  if (end == str || errno == ERANGE || !std::isfinite(value)) return Value();
  // Accept a trailing label ("-3 dB") but nothing that makes the number ambiguous.
  while (*end == ' ' || *end == '\t') ++end;
  // After the number only spaces or tabs and then the label in any case may remain: with label
  // "dB", "-3 dB" and "-3dB" pass, but "-3 dBx" gives the current value.
  if (*end != '\0' && !(mLabel.size() && strcasecmp(end, mLabel.c_str()) == 0)) return Value();
  if (mFlags & kFlagNegateDisplay) value = -value;
  return Constrain(value);
}
