/*
 * Parses and resolves --set NAME=VALUE arguments. The text is split, the parameter is found by
 * name, and then one of two paths runs. For a stepped parameter the value is matched against each
 * display text. For a continuous one the plug-in converts the value, after a check against the
 * range it displays at 0 and 1. The display is then read back to confirm that the plug-in
 * understood the value. The number parser and the text helpers are also used by the report.
 */
#include "ParamSetting.h"

#include "HostedPlugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

std::string Trim(const std::string& s)
{
  // Bytes are cast to unsigned char before isspace or tolower, since a negative char is undefined
  // there. A string of only spaces yields an empty string.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b)
{
  // The length check comes first so that the loop may index both strings. The comparison is byte
  // by byte.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool ParseLeadingNumber(const std::string& text, double& value, std::string& rest, int* decimals)
{
  const std::string t = Trim(text);
  if (t.empty()) return false;
  // Plain decimal notation only: strtod would also take "inf", "nan" and hex.
  size_t i = 0;
  // Accepted shape: an optional sign, digits, then an optional '.' and more digits, with at least
  // one digit in all. '.5' and '5.' pass; '.' and '-' alone fail.
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0, frac = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.')
  {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++frac;
  }
  if (digits + frac == 0) return false;
  // An exponent is taken only when a digit follows the 'e' and its optional sign. Otherwise i
  // stays before the 'e', so '3e' gives 3 with rest 'e'.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
  {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])))
    {
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
      i = j;
    }
  }
  const std::string number = t.substr(0, i);
  // strtod sees only the prefix checked above, so it cannot read hex, 'inf' or 'nan'. An
  // overflowing exponent such as '1e999' gives infinity, which is rejected next.
  value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  rest = Trim(t.substr(i));
  // decimals counts only the digits after the point and ignores any exponent. Example: '-6.00 dB'
  // gives value -6, rest 'dB' and decimals 2.
  if (decimals) *decimals = static_cast<int>(frac);
  return true;
}

bool ParseParamSetting(const std::string& arg, ParamSetting& setting, std::string& error)
{
  // Only the first '=' splits the text, so a value may contain '=' but a name cannot.
  const size_t eq = arg.find('=');
  if (eq == std::string::npos)
  {
    error = "'" + arg + "' is not NAME=VALUE";
    return false;
  }
  setting.name = Trim(arg.substr(0, eq));
  setting.value = Trim(arg.substr(eq + 1));
  if (setting.name.empty() || setting.value.empty())
  {
    error = "'" + arg + "' needs both a parameter name and a value (NAME=VALUE)";
    return false;
  }
  return true;
}

std::string DisplayWithUnits(const HostedPlugin& plugin, int index, double normalized)
{
  const std::string text = plugin.GetParamDisplay(index, normalized);
  const std::string units = plugin.GetParamInfo(index).units;
  return units.empty() ? text : text + " " + units;
}

namespace
{
bool ResolveStepped(const HostedPlugin& plugin, int index, const HostedParamInfo& info, const std::string& value,
                    double& normalized, std::string& error)
{
  const int steps = info.stepCount;
  std::string choices;
  // Each step k is tried at normalised k/steps. With stepCount 2, the texts at 0, 0.5 and 1 are
  // compared ignoring case, and the first match wins. The texts are collected for the error
  // message. The caller guarantees steps > 0.
  for (int k = 0; k <= steps; ++k)
  {
    const double n = static_cast<double>(k) / steps;
    const std::string text = plugin.GetParamDisplay(index, n);
    if (EqualsIgnoreCase(text, value))
    {
      normalized = n;
      return true;
    }
    choices += (k ? ", " : "") + text;
  }
  // The plain value of a list entry is its position: "Bypass=1".
  double v = 0;
  std::string rest;
  // The fallback accepts a whole-number position. With steps 2, '1' gives 0.5, while '1.5', '3'
  // and '1 x' fail.
  if (ParseLeadingNumber(value, v, rest) && rest.empty() && v == std::floor(v) && v >= 0 && v <= steps)
  {
    normalized = v / steps;
    return true;
  }
  error = "bad value '" + value + "' for '" + info.name + "': expected one of " + choices + " (or 0 to " +
          std::to_string(steps) + ")";
  return false;
}

bool ResolveContinuous(const HostedPlugin& plugin, int index, const HostedParamInfo& info, const std::string& value,
                       double& normalized, std::string& error)
{
  const std::string lowText = DisplayWithUnits(plugin, index, 0.0);
  const std::string highText = DisplayWithUnits(plugin, index, 1.0);
  const std::string range = lowText + " to " + highText;
  double v = 0, lo = 0, hi = 0;
  std::string rest, loRest, hiRest;
  int decimals = 0;
  // The range counts as numeric only when both end displays start with a number. decimals comes
  // from the low end's display and later sets the precision expected. If the range is not numeric,
  // the value goes to the plug-in unchanged.
  const bool numericRange = ParseLeadingNumber(plugin.GetParamDisplay(index, 0.0), lo, loRest, &decimals) &&
                            ParseLeadingNumber(plugin.GetParamDisplay(index, 1.0), hi, hiRest);
  std::string text = value;
  if (numericRange)
  {
    // A trailing unit must equal the parameter's units, ignoring case. With units 'dB', '-6 dB'
    // and '-6dB' pass and '-6 ms' fails.
    if (!ParseLeadingNumber(value, v, rest) || !(rest.empty() || EqualsIgnoreCase(rest, info.units)))
    {
      error = "bad value '" + value + "' for '" + info.name + "': expected a number from " + range;
      return false;
    }
    // The tolerance is relative, so a value a hair past an end still counts as inside. min and max
    // order the ends because the displayed value may fall from 0 to 1.
    const double tol = 1e-9 * std::max(1.0, std::fabs(v));
    if (v < std::min(lo, hi) - tol || v > std::max(lo, hi) + tol)
    {
      error = "value '" + value + "' for '" + info.name + "' is outside its range " + range;
      return false;
    }
    // The unit is cut off before the text goes to the plug-in: '-6 dB' becomes '-6'.
    text = Trim(value.substr(0, value.size() - rest.size()));
  }
  // The plug-in's own conversion decides the normalised value. A non-finite result, or one outside
  // 0 to 1, counts as refused.
  if (!plugin.ParamFromString(index, text, normalized) || !std::isfinite(normalized) || normalized < 0.0 ||
      normalized > 1.0)
  {
    error = "the plug-in does not accept '" + value + "' for '" + info.name + "' (range " + range + ")";
    return false;
  }
  if (numericRange)
  {
    // The value the plug-in will show must be the one asked for, to the
    // precision of its display.
    double shown = 0;
    int shownDecimals = decimals;
    std::string shownRest;
    const bool ok = ParseLeadingNumber(plugin.GetParamDisplay(index, normalized), shown, shownRest, &shownDecimals);
    // shownDecimals keeps the low end's count unless the new display parses. Example: with one
    // decimal shown the tolerance is about 0.05, so asking '-6.02' and seeing '-6.0' passes, while
    // seeing '-6.1' fails.
    const double tol = 0.5 * std::pow(10.0, -shownDecimals) + 1e-6 * std::max(1.0, std::fabs(v));
    if (!ok || std::fabs(shown - v) > tol)
    {
      error =
        "the plug-in read '" + value + "' for '" + info.name + "' as " + DisplayWithUnits(plugin, index, normalized);
      return false;
    }
  }
  return true;
}
} // namespace

bool ResolveParamSetting(const HostedPlugin& plugin, const ParamSetting& setting, ResolvedSetting& resolved,
                         std::string& error)
{
  const int index = plugin.FindParam(setting.name);
  if (index < 0)
  {
    error = "unknown parameter '" + setting.name + "' (the 'info' command lists the names)";
    return false;
  }
  const HostedParamInfo info = plugin.GetParamInfo(index);
  resolved.index = index;
  // A stepCount above zero means a list or switch, and it keeps ResolveStepped from dividing by
  // zero. The index is stored even when the value then fails.
  if (info.stepCount > 0) return ResolveStepped(plugin, index, info, setting.value, resolved.normalized, error);
  return ResolveContinuous(plugin, index, info, setting.value, resolved.normalized, error);
}
