#pragma once
// A private Xvfb for one test process: started on a free display number
// (Xvfb picks it and reports it through -displayfd), DISPLAY pointed at it,
// stopped at the end. Plus a way to run a command such as xdotool while the
// caller keeps its own event loop turning.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace x11test
{
inline bool ToolExists(const char* name)
{
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

inline pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr)
{
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

class X11TestServer
{
public:
  X11TestServer()
  {
    if (!ToolExists("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    mPid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (mPid > 0 && std::chrono::steady_clock::now() < deadline)
    {
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty())
    {
      Stop();
      return;
    }
    mDisplay = ":" + number;
    setenv("DISPLAY", mDisplay.c_str(), 1);
  }

  ~X11TestServer() { Stop(); }
  X11TestServer(const X11TestServer&) = delete;
  X11TestServer& operator=(const X11TestServer&) = delete;

  bool Ok() const { return !mDisplay.empty(); }
  const std::string& Display() const { return mDisplay; }

private:
  void Stop()
  {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
  }

  pid_t mPid = -1;
  std::string mDisplay;
};

// Runs a command to completion while calling pump() every few milliseconds
// (the caller's event loop must keep turning: xdotool waits for the window to
// react). Returns the exit status, or -1 when it could not run or timed out.
inline int RunWhilePumping(const std::vector<std::string>& args, const std::function<void()>& pump,
                           int timeoutMs = 20000)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (true)
  {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline)
    {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace x11test
