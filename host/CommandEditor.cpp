// halvorine-host editor: shows the plug-in's editor in a window of our own,
// the way a host embeds it, and can save a screenshot of it.

#include <chrono>
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "EditorHostWindow.h"
#include "HostedPlugin.h"

namespace
{
const char* const kEditorHelp =
  "usage: halvorine-host editor PLUGIN [--screenshot FILE.png] [--after MS]\n"
  "\n"
  "Opens the editor of PLUGIN (" HALVORINE_PLUGIN_KINDS ") as a child of a\n"
  "top-level window of its own and runs it until the window is closed. With\n"
  "--screenshot it waits MS milliseconds (default 500), saves the editor's\n"
  "pixels at its current size and scale as a PNG and exits; --after alone\n"
  "closes the editor after MS milliseconds.\n";

constexpr int kIdleMs = 5; // how often the plug-in's idle runs (its timers decide what is due)

double NowMs()
{
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int CommandEditor(const std::vector<std::string>& args)
{
  const char* cmd = "editor";
  SplitArgs split;
  std::string error;
  if (!SplitCommandArgs(args, {{"help", false}, {"screenshot", true}, {"after", true}}, split, error))
    return ReportError(cmd, error, kExitUsage);
  if (split.Has("help"))
  {
    std::cout << kEditorHelp;
    return kExitOk;
  }
  if (split.positionals.size() != 1)
    return ReportError(cmd, split.positionals.empty() ? "editor needs PLUGIN" : "editor takes one PLUGIN",
                       kExitUsage);
  std::string screenshot;
  long afterMs = -1;
  for (const auto& [name, value] : split.options)
  {
    if (name == "screenshot")
      screenshot = value;
    else if (name == "after" && !ParseIntOption("after", value, 0, 24L * 3600 * 1000, afterMs, error))
      return ReportError(cmd, error, kExitUsage);
  }
  if (!screenshot.empty() && afterMs < 0) afterMs = 500;

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(split.positionals[0], error);
  if (!plugin) return ReportError(cmd, error, kExitFailure);
  if (!plugin->HasEditor()) return ReportError(cmd, "the plug-in has no editor", kExitFailure);

  EditorHostWindow window;
  if (!window.Create(plugin->Name() + " (" + plugin->Format() + ")", 700, 470, error))
    return ReportError(cmd, error, kExitFailure);
  int width = 0, height = 0;
  if (!plugin->OpenEditor(window.Window(), width, height))
    return ReportError(cmd, "the plug-in could not open its editor", kExitFailure);
  window.Resize(width, height);

  const double end = afterMs >= 0 ? NowMs() + static_cast<double>(afterMs) : -1.0;
  bool open = true;
  while (open && (end < 0 || NowMs() < end))
  {
    window.WaitForEvents(kIdleMs);
    open = window.ProcessEvents();
    plugin->EditorIdle();
    window.FollowEditorSize();
  }

  int code = kExitOk;
  if (!screenshot.empty())
  {
    // One more turn so the last frame is on screen.
    plugin->EditorIdle();
    window.FollowEditorSize();
    int w = 0, h = 0;
    if (window.SaveScreenshot(screenshot, w, h, error))
      std::cout << "screenshot: " << screenshot << " (" << w << " x " << h << ")\n";
    else
      code = ReportError(cmd, error, kExitFailure);
  }
  plugin->CloseEditor();
  return code;
}
