#pragma once
// Runs the built halvorine-host and captures what it prints and how it ended.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct HostRun
{
  std::string output; // stdout and stderr together
  int exitCode = -1;  // -1 when it did not exit normally
  bool crashed = false;
};

inline std::string ShellQuote(const std::string& s)
{
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline HostRun RunHost(const std::vector<std::string>& args)
{
  std::string cmd = ShellQuote(HALVORINE_HOST_EXE);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " 2>&1";
  HostRun run;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // A sanitizer's report ends the run with an ordinary exit status: count it
  // as the crash it stands for.
  run.crashed = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) > 125) ||
                run.output.find("Sanitizer") != std::string::npos ||
                run.output.find("runtime error:") != std::string::npos;
  return run;
}
