#pragma once
// Splitting a command's arguments into options and positionals, and reading
// numbers from them with range checks. Options are "--name VALUE",
// "--name=VALUE" or bare flags; "-h" is "--help"; "--" ends the options.

#include <string>
#include <utility>
#include <vector>

struct OptionSpec
{
  const char* name; // without the leading "--"
  bool takesValue;
};

struct SplitArgs
{
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options; // in command-line order
  bool Has(const std::string& name) const;
};

bool SplitCommandArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs, SplitArgs& out,
                      std::string& error);

// Whole decimal number within [lo, hi].
bool ParseIntOption(const std::string& option, const std::string& text, long lo, long hi, long& value,
                    std::string& error);
// Finite number within [lo, hi].
bool ParseRealOption(const std::string& option, const std::string& text, double lo, double hi, double& value,
                     std::string& error);

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1; // a file or the plug-in failed
constexpr int kExitUsage = 2;   // the command line is wrong
