/*
 * Parses a command's arguments against a table of option specs into positionals and ordered
 * name/value pairs, and converts option values to numbers with range checks. Each parser reports
 * failure through a false return and an error message. ReportError prints that message and hands
 * back the exit code, so callers can return its result directly.
 */
#include "CommandLine.h"

#include "Commands.h"
#include "ParamSetting.h"

#include <cmath>
#include <iostream>
#include <sstream>

bool SplitArgs::Has(const std::string& name) const
{
  for (const auto& o : options)
    if (o.first == name) return true;
  return false;
}

bool SplitCommandArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs, SplitArgs& out,
                      std::string& error)
{
  out = SplitArgs{};
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& a = args[i];
    // A lone '-', any word not starting with '-', and everything after '--' are positionals.
    if (optionsEnded || a.size() < 2 || a[0] != '-')
    {
      out.positionals.push_back(a);
      continue;
    }
    if (a == "--")
    {
      optionsEnded = true;
      continue;
    }
    if (a == "-h")
    {
      out.options.emplace_back("help", "");
      continue;
    }
    if (a.compare(0, 2, "--") != 0)
    {
      error = "unknown option '" + a + "'";
      return false;
    }
    // For '--rate=44100', eq is 6 and the name is a.substr(2, 4), 'rate'; without '=', the name is
    // the rest of the word.
    const size_t eq = a.find('=');
    const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionSpec* spec = nullptr;
    for (const auto& s : specs)
      if (name == s.name) spec = &s;
    if (!spec)
    {
      error = "unknown option '--" + name + "'";
      return false;
    }
    if (!spec->takesValue)
    {
      if (eq != std::string::npos)
      {
        error = "option '--" + name + "' takes no value";
        return false;
      }
      out.options.emplace_back(name, "");
      continue;
    }
    // A value is taken after '=' or else from the next argument, even when that argument starts
    // with '--': '--seed --help' passes '--help' as the seed's text.
    if (eq != std::string::npos)
      out.options.emplace_back(name, a.substr(eq + 1));
    else if (i + 1 < args.size())
      out.options.emplace_back(name, args[++i]);
    else
    {
      error = "option '--" + name + "' needs a value";
      return false;
    }
  }
  return true;
}

bool ParseRealOption(const std::string& option, const std::string& text, double lo, double hi, double& value,
                     std::string& error)
{
  std::string rest;
  double v = 0;
  // Any text left after the leading number makes the whole value a failure.
  if (!ParseLeadingNumber(text, v, rest) || !rest.empty())
  {
    error = "option '--" + option + "' needs a number, not '" + text + "'";
    return false;
  }
  if (v < lo || v > hi)
  {
    std::ostringstream s;
    s << "option '--" << option << "' must be from " << lo << " to " << hi << ", not " << text;
    error = s.str();
    return false;
  }
  value = v;
  return true;
}

bool ParseIntOption(const std::string& option, const std::string& text, long lo, long hi, long& value,
                    std::string& error)
{
  double v = 0;
  if (!ParseRealOption(option, text, static_cast<double>(lo), static_cast<double>(hi), v, error)) return false;
  // The range is checked first, on the double value, so an out-of-range whole number gets the
  // range message. Any '.', 'e' or 'E' is then rejected even when the value is whole, so '2.0' and
  // '1e3' both fail.
  if (v != std::floor(v) || text.find_first_of(".eE") != std::string::npos)
  {
    error = "option '--" + option + "' needs a whole number, not '" + text + "'";
    return false;
  }
  value = static_cast<long>(v);
  return true;
}

int ReportError(const char* command, const std::string& message, int exitCode)
{
  std::cerr << "halvorine-host " << command << ": error: " << message << "\n";
  return exitCode;
}
