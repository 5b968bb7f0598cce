#pragma once
// The commands of halvorine-host. Each lives in its own file and is listed in
// the table in main.cpp; args are the arguments after the command's name.

#include <string>
#include <vector>

struct HostCommand
{
  const char* name;
  const char* synopsis;
  const char* summary;
  int (*run)(const std::vector<std::string>& args);
};

int CommandInfo(const std::vector<std::string>& args);
int CommandRender(const std::vector<std::string>& args);
int CommandGen(const std::vector<std::string>& args);
int CommandEditor(const std::vector<std::string>& args);

// "halvorine-host <command>: error: <message>" on stderr; returns exitCode.
int ReportError(const char* command, const std::string& message, int exitCode);
