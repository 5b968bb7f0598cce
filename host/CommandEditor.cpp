// halvorine-host editor: shows the plug-in's editor in a window of our own,
// the way a host embeds it, optionally while a file plays through the
// plug-in, and can save a screenshot of it.

#include <chrono>
#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "EditorHostWindow.h"
#include "HostedPlugin.h"
#include "ParamSetting.h"
#include "PlayThrough.h"
#include "WavFile.h"

namespace
{
// HALVORINE_PLUGIN_KINDS is spliced in by literal concatenation, so it has to expand to a string
// literal.
const char* const kEditorHelp =
  "usage: halvorine-host editor PLUGIN [--play IN.wav] [--set NAME=VALUE]...\n"
  "                             [--screenshot FILE.png] [--after MS]\n"
  "\n"
  "Opens the editor of PLUGIN (" HALVORINE_PLUGIN_KINDS
  ") as a child of a\n"
  "top-level window of its own and runs it until the window is closed. With\n"
  "--screenshot it waits MS milliseconds (default 500), saves the editor's\n"
  "pixels at its current size and scale as a PNG and exits; --after alone\n"
  "closes the editor after MS milliseconds.\n"
  "\n"
  "--play processes IN.wav (1 to 12 channels) through the plug-in in real time,\n"
  "over and over, in blocks of 512 while the editor is open, so its meters move;\n"
  "the output is discarded. --set NAME=VALUE sets a parameter first, as in\n"
  "'render'.\n";

// Blocks of 512 frames; a --play file must hold at least one such block.
constexpr int kPlayBlock = 512;
constexpr int kMaxChannels = 12;

constexpr int kIdleMs = 5; // how often the plug-in's idle runs (its timers decide what is due)

// Milliseconds on the steady clock; only differences between readings are used, so its epoch does
// not matter.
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
  // The flag says whether the option takes a value; only --help stands alone.
  if (!SplitCommandArgs(args, {{"help", false}, {"screenshot", true}, {"after", true}, {"play", true}, {"set", true}},
                        split, error))
    return ReportError(cmd, error, kExitUsage);
  if (split.Has("help"))
  {
    std::cout << kEditorHelp;
    return kExitOk;
  }
  if (split.positionals.size() != 1)
    return ReportError(cmd, split.positionals.empty() ? "editor needs PLUGIN" : "editor takes one PLUGIN", kExitUsage);
  std::string screenshot, playPath;
  std::vector<ParamSetting> settings;
  long afterMs = -1;
  // Options come in command-line order: each --set adds one setting, while a repeated
  // --screenshot, --play or --after keeps the last one.
  for (const auto& [name, value] : split.options)
  {
    if (name == "screenshot")
      screenshot = value;
    else if (name == "play")
      playPath = value;
    else if (name == "set")
    {
      ParamSetting setting;
      if (!ParseParamSetting(value, setting, error)) return ReportError(cmd, error, kExitUsage);
      settings.push_back(setting);
    }
    else if (name == "after" && !ParseIntOption("after", value, 0, 24L * 3600 * 1000, afterMs, error))
      return ReportError(cmd, error, kExitUsage);
  }
  // --screenshot without --after waits 500 ms; an explicit --after 0 stays 0.
  if (!screenshot.empty() && afterMs < 0) afterMs = 500;

  AudioData signal;
  if (!playPath.empty())
  {
    if (!ReadAudioFile(playPath, signal, error)) return ReportError(cmd, error, kExitFailure);
    if (signal.NumChannels() < 1 || signal.NumChannels() > kMaxChannels || signal.NumFrames() < kPlayBlock)
      return ReportError(
        cmd, "'" + playPath + "' must have 1 to 12 channels and at least " + std::to_string(kPlayBlock) + " frames",
        kExitFailure);
  }

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(split.positionals[0], error);
  if (!plugin) return ReportError(cmd, error, kExitFailure);
  if (!plugin->HasEditor()) return ReportError(cmd, "the plug-in has no editor", kExitFailure);
  // Every --set is resolved against the loaded plug-in before any window opens, so a setting that
  // fails to resolve ends with a usage error and nothing shown.
  std::vector<ResolvedSetting> resolved;
  for (const ParamSetting& s : settings)
  {
    ResolvedSetting r;
    if (!ResolveParamSetting(*plugin, s, r, error)) return ReportError(cmd, error, kExitUsage);
    resolved.push_back(r);
  }
  // Only --play prepares the plug-in, and only then is Stop called at the end.
  if (!playPath.empty() && !plugin->Prepare(signal.sampleRate, kPlayBlock, signal.NumChannels()))
    return ReportError(cmd,
                       "the plug-in refused " + std::to_string(signal.NumChannels()) + " channels at " +
                         std::to_string(signal.sampleRate) + " Hz",
                       kExitFailure);

  EditorHostWindow window;
  if (!window.Create(plugin->Name() + " (" + plugin->Format() + ")", 700, 470, error))
    return ReportError(cmd, error, kExitFailure);
  int width = 0, height = 0;
  if (!plugin->OpenEditor(window.Window(), width, height))
    return ReportError(cmd, "the plug-in could not open its editor", kExitFailure);
  // The window opens at 700 x 470 and is then fitted to the size the editor reported.
  window.Resize(width, height);
  // Set as a host's own controls would, with the editor open: the editor
  // follows the host (a VST3 editor shows the controller's values).
  for (const ResolvedSetting& r : resolved) plugin->SetParamNormalized(r.index, r.normalized);

  // A negative end means no deadline, and the loop runs until the window closes; with --screenshot
  // alone, end is now + 500.
  const double end = afterMs >= 0 ? NowMs() + static_cast<double>(afterMs) : -1.0;
  std::unique_ptr<PlayThrough> player;
  // The player gets the current time as its start, and each turn passes the time again to Advance.
  if (!playPath.empty()) player = std::make_unique<PlayThrough>(*plugin, signal, kPlayBlock, NowMs());
  bool open = true;
  while (open && (end < 0 || NowMs() < end))
  {
    // Each turn hands kIdleMs to the event wait, then runs the plug-in's idle and lets the window
    // follow any size change the editor made.
    window.WaitForEvents(kIdleMs);
    // When ProcessEvents returns false, as when the window is closed, the loop ends after this
    // turn.
    open = window.ProcessEvents();
    if (player) player->Advance(NowMs());
    plugin->EditorIdle();
    window.FollowEditorSize();
  }

  int code = kExitOk;
  if (!screenshot.empty())
  {
    // One more turn so the last frame is on screen.
    plugin->EditorIdle();
    window.FollowEditorSize();
    // SaveScreenshot reports the saved size through w and h.
    int w = 0, h = 0;
    if (window.SaveScreenshot(screenshot, w, h, error))
      std::cout << "screenshot: " << screenshot << " (" << w << " x " << h << ")\n";
    else
      code = ReportError(cmd, error, kExitFailure);
  }
  // The editor is closed whether or not the screenshot succeeded, and before the plug-in is
  // stopped.
  plugin->CloseEditor();
  if (player) plugin->Stop();
  return code;
}
