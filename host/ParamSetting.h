#pragma once
// "--set NAME=VALUE": a parameter chosen by its display name, given a value
// in its own unit ("-6", "-6 dB") or as one of its display texts ("B curve").
// The plug-in converts the text, as a host's generic editor lets it; the host
// only checks the range it shows and that the plug-in understood the value.

#include <string>

class HostedPlugin;

struct ParamSetting
{
  std::string name;
  std::string value;
};

struct ResolvedSetting
{
  int index = -1;
  double normalized = 0.0;
};

// Splits "NAME=VALUE" at the first '='; both parts trimmed and non-empty.
bool ParseParamSetting(const std::string& arg, ParamSetting& setting, std::string& error);

// Finds the parameter and its normalised value; false and a message naming
// the parameter and what it accepts when the name or the value is not valid.
bool ResolveParamSetting(const HostedPlugin& plugin, const ParamSetting& setting, ResolvedSetting& resolved,
                         std::string& error);

// Display text with the unit appended ("-2.0 dB", "Bypass").
std::string DisplayWithUnits(const HostedPlugin& plugin, int index, double normalized);

// Reads the leading number of a display text ("-6.0", "-6.0 dB"); false when
// the text does not start with a finite number. `rest` is what follows it,
// trimmed; `decimals` the count of digits after the decimal point.
bool ParseLeadingNumber(const std::string& text, double& value, std::string& rest, int* decimals = nullptr);

std::string Trim(const std::string& s);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
