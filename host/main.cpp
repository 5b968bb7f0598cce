// halvorine-host: loads a plug-in binary the way a host does and runs one
// command on it.

#include "CommandLine.h"
#include "Commands.h"
#include "HostedPlugin.h"

#include <cstring>
#include <exception>
#include <iostream>

namespace
{
// main matches argv[1] against each name and passes the remaining arguments to run; PrintUsage
// shows each synopsis and summary.
const HostCommand kCommands[] = {
  {"info", "info PLUGIN", "print identity, buses, parameters, presets and latency", CommandInfo},
  {"render", "render PLUGIN IN.wav OUT.wav [--set NAME=VALUE]... [--rate HZ] [--block N] [--compensate]",
   "process an audio file and report peaks, gain reduction and latency", CommandRender},
  {"gen", "gen OUT.wav [--channels N] [--seconds S] [--rate HZ] [--seed N]",
   "write a music-like multichannel test signal", CommandGen},
  {"editor", "editor PLUGIN [--play IN.wav] [--set NAME=VALUE]... [--screenshot FILE.png] [--after MS]",
   "open the editor in a window, optionally while a file plays; save a screenshot", CommandEditor},
};

void PrintUsage(std::ostream& out)
{
  // HALVORINE_PLUGIN_KINDS must be a string literal, since it is joined to the neighbouring
  // literals at compile time.
  out << "usage: halvorine-host COMMAND ...\n\n"
         "PLUGIN is " HALVORINE_PLUGIN_KINDS ".\n\ncommands:\n";
  for (const HostCommand& c : kCommands) out << "  " << c.synopsis << "\n      " << c.summary << "\n";
  out << "\n'halvorine-host COMMAND --help' tells more about a command.\n";
}
} // namespace

int main(int argc, char** argv)
{
  // With no command, usage goes to stderr with the usage exit code; an explicit help request goes
  // to stdout and succeeds.
  if (argc < 2)
  {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h")
  {
    PrintUsage(std::cout);
    return kExitOk;
  }
  for (const HostCommand& c : kCommands)
  {
    if (name != c.name) continue;
    try
    {
      // argv[0] and argv[1] are dropped, so the command sees only its own arguments.
      return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    catch (const std::exception& e)
    {
      // An exception escaping a command becomes a reported failure under that command's name
      // instead of ending the process.
      return ReportError(c.name, e.what(), kExitFailure);
    }
  }
  // Reached only when no table entry matched.
  std::cerr << "halvorine-host: unknown command '" << name << "'\n\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}
