// The built deliverable under Wine, as a Windows host and a user meet it:
// halvorine-host.exe runs `info`, `render` and `editor --screenshot` on
// Halvorine.dll, and the results equal the Linux build's (made by
// make-linux-reference before these tests); the DLL loaded with LoadLibrary
// gives its instance through both entry names and opens its editor in a host
// window.
//
// The editor's screenshots are compared with the Linux build's drawing of the
// same state at known points; WinDLLEditor drives the editor the DLL opens in
// a host's window with the real pointer and keyboard.

#include "WinTestSupport.h"

#include <cairo.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace vst2;
using namespace wintest;

namespace
{
const std::string kReference = HALVORINE_REFERENCE_DIR; // make-linux-reference's output
const std::string kWork = HALVORINE_WORK_DIR;           // this program's files

struct HostRun
{
  int exitCode = -1;
  std::string output; // stdout and stderr, line ends as on Linux
  bool timedOut = false;
};

std::wstring Widen(const std::string& s)
{
  std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0)), L'\0');
  if (!out.empty()) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &out[0], static_cast<int>(out.size()));
  if (!out.empty()) out.pop_back();
  return out;
}

// One argument quoted the way the C runtime splits a command line.
std::wstring Quote(const std::string& arg)
{
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : Widen(arg))
  {
    if (c == L'\\')
    {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Runs a program as a user does, its output captured.
HostRun RunProgram(const std::string& exe, const std::vector<std::string>& args, DWORD timeoutMs = 120000)
{
  HostRun run;
  std::wstring cmd = Quote(exe);
  for (const std::string& a : args) cmd += L" " + Quote(a);
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(L'\0');
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  if (!started)
  {
    CloseHandle(readEnd);
    run.output = "cannot start " + exe;
    return run;
  }
  // Read while it runs, and what is left once it has ended: not up to the
  // pipe's end, which a process it started may hold open long after.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  auto drain = [&] {
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0)
    {
      char buf[4096];
      DWORD n = 0;
      if (!ReadFile(readEnd, buf, std::min<DWORD>(available, sizeof buf), &n, nullptr) || n == 0) break;
      run.output.append(buf, n);
    }
  };
  while (WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT)
  {
    drain();
    if (GetTickCount64() > deadline)
    {
      run.timedOut = true;
      TerminateProcess(pi.hProcess, 255);
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
  }
  drain();
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  run.exitCode = static_cast<int>(code);
  CloseHandle(readEnd);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  run.output.erase(std::remove(run.output.begin(), run.output.end(), '\r'), run.output.end());
  return run;
}

HostRun RunHost(const std::vector<std::string>& args) { return RunProgram(HALVORINE_HOST_EXE, args); }

std::string ReadText(const std::string& path)
{
  const std::vector<unsigned char> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& path)
{
  std::vector<std::string> lines;
  std::istringstream in(ReadText(path));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct Audio
{
  int rate = 0, channels = 0;
  sf_count_t frames = 0;
  std::vector<float> samples; // interleaved
};

bool ReadWav(const std::string& path, Audio& a)
{
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return false;
  a.rate = info.samplerate;
  a.channels = info.channels;
  a.frames = info.frames;
  a.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t n = sf_readf_float(f, a.samples.data(), info.frames);
  sf_close(f);
  return n == info.frames;
}

struct Png
{
  explicit Png(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Png() { cairo_surface_destroy(surface); }
  bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int W() const { return cairo_image_surface_get_width(surface); }
  int H() const { return cairo_image_surface_get_height(surface); }
  uint32_t Pixel(int x, int y) const
  {
    const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  cairo_surface_t* surface;
};

// --- the host's commands against the Linux build ---------------------------------

TEST(WinHost, InfoShowsWhatTheLinuxBuildShows)
{
  const HostRun run = RunHost({"info", HALVORINE_DLL});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string onLinux = ReadText(kReference + "/info.txt");
  ASSERT_FALSE(onLinux.empty());
  // Identity, buses, the 54 parameters with their ranges and defaults, the
  // preset, latency and tail.
  EXPECT_EQ(run.output, onLinux);
}

class WinRender : public ::testing::TestWithParam<int>
{};

TEST_P(WinRender, TheDemoSignalComesOutAsFromTheLinuxBuildAndUnderEveryCeiling)
{
  const int rate = GetParam();
  const std::string in = kReference + "/demo-" + std::to_string(rate) + ".wav";
  const std::string out = kWork + "/windows-" + std::to_string(rate) + ".wav";
  std::vector<std::string> args{"render", HALVORINE_DLL, in, out};
  for (const std::string& a : Lines(kReference + "/render-args")) args.push_back(a);
  const HostRun run = RunHost(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::printf("%s", run.output.c_str());

  Audio win, lin;
  ASSERT_TRUE(ReadWav(out, win)) << out;
  ASSERT_TRUE(ReadWav(kReference + "/linux-" + std::to_string(rate) + ".wav", lin));
  ASSERT_EQ(win.rate, rate);
  ASSERT_EQ(win.channels, 12);
  ASSERT_EQ(win.channels, lin.channels);
  ASSERT_EQ(win.frames, lin.frames);

  // Only the two C libraries' power and logarithm functions may differ.
  double largest = 0.0;
  std::vector<double> peak(12, 0.0);
  for (size_t i = 0; i < win.samples.size(); ++i)
  {
    largest = std::max(largest, std::abs(double(win.samples[i]) - double(lin.samples[i])));
    peak[i % 12] = std::max(peak[i % 12], std::abs(double(win.samples[i])));
  }
  std::printf("largest difference from the Linux build at %d Hz: %.3g\n", rate, largest);
  RecordProperty("largest_difference_" + std::to_string(rate), std::to_string(largest));
  EXPECT_LE(largest, 1e-6);

  // The demo settings: ceiling -3 dB, channel 4 trimmed by another -3 dB.
  for (int c = 0; c < 12; ++c)
  {
    const double ceiling = std::pow(10.0, (c == 3 ? -6.0 : -3.0) / 20.0);
    EXPECT_LE(peak[c], ceiling * (1 + 1e-6)) << "channel " << c + 1;
  }
  // The report (peaks, reduction, latency) reads as on Linux.
  const std::string linuxReport = ReadText(kReference + "/linux-" + std::to_string(rate) + ".txt");
  const auto body = [](const std::string& report) {
    const size_t at = report.find("\nchannel");
    return at == std::string::npos ? report : report.substr(at);
  };
  EXPECT_EQ(body(run.output), body(linuxReport));
  std::remove(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Rates, WinRender, ::testing::Values(44100, 48000, 96000));

// Points of the editor where a control draws (logical 700 x 470 pixels). At
// each, the Windows build's picture must show what the Linux build's drawing
// of the same state shows; `moves` marks the points where the set state
// (editor-args: Ceiling -6 dB, Drive1 +2.5 dB, CTrim2 -5 dB, Solo3 and Byp5
// on) differs from the defaults, which keeps the table honest.
struct KnownPoint
{
  int x, y;
  const char* what;
  bool moves;
};
const KnownPoint kKnownPoints[] = {
  {282, 320, "ceiling knob, its arc", true},
  {278, 356, "ceiling knob, its value text", true},
  {164, 333, "drive knob", false},
  {356, 333, "release knob", false},
  {626, 333, "output knob", false},
  {78, 54, "drive trim 1, handle at the default", true},
  {104, 54, "drive trim 1, handle at +2.5 dB", true},
  {151, 54, "drive trim 1, value text", true},
  {587, 74, "ceiling trim 2, handle at 0 dB", true},
  {535, 74, "ceiling trim 2, handle at -5 dB", true},
  {633, 93, "isolate switch 3", true},
  {671, 133, "bypass switch 5", true},
  {633, 73, "isolate switch 2", false},
  {435, 53, "output LED 1", false},
  {300, 54, "attenuation bar 1", false},
  {626, 418, "bypass switch", false},
  {428, 326, "release-shape switch", false},
  {45, 327, "drive-trim reset button", false},
  {497, 327, "ceiling-trim reset button", false},
  {696, 466, "corner resizer", false},
};

class WinEditorScreenshot : public ::testing::TestWithParam<bool>
{};

TEST_P(WinEditorScreenshot, MatchesTheLinuxBuildsDrawingOfTheSameState)
{
  const bool set = GetParam();
  const std::string shot = kWork + (set ? "/windows-editor-set.png" : "/windows-editor.png");
  std::vector<std::string> args{"editor", HALVORINE_DLL};
  if (set)
    for (const std::string& a : Lines(kReference + "/editor-args")) args.push_back(a);
  for (const char* a : {"--screenshot", shot.c_str(), "--after", "400"}) args.push_back(a);
  const HostRun run = RunHost(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("(700 x 470)"), std::string::npos) << run.output;

  const Png win(shot), lin(kReference + (set ? "/linux-editor-set.png" : "/linux-editor.png"));
  const Png linDefault(kReference + "/linux-editor.png"), linSet(kReference + "/linux-editor-set.png");
  ASSERT_TRUE(win.Ok());
  ASSERT_TRUE(lin.Ok() && linDefault.Ok() && linSet.Ok());
  ASSERT_EQ(win.W(), 700);
  ASSERT_EQ(win.H(), 470);
  ASSERT_EQ(lin.W(), win.W());
  ASSERT_EQ(lin.H(), win.H());
  const auto rgb = [](const Png& png, int x, int y) { return png.Pixel(x, y) & 0xFFFFFFu; };
  // The grid and tolerance of the Linux pixel checks.
  int differing = 0;
  for (int y = 3; y < win.H(); y += 11)
    for (int x = 3; x < win.W(); x += 11) differing += !Near(rgb(win, x, y), rgb(lin, x, y), 2);
  EXPECT_EQ(differing, 0);
  for (const KnownPoint& p : kKnownPoints)
  {
    EXPECT_TRUE(Near(rgb(win, p.x, p.y), rgb(lin, p.x, p.y), 2))
      << p.what << " at " << p.x << ", " << p.y << std::hex << ": Windows " << rgb(win, p.x, p.y) << ", Linux "
      << rgb(lin, p.x, p.y);
    EXPECT_EQ(p.moves, !Near(rgb(linDefault, p.x, p.y), rgb(linSet, p.x, p.y), 2)) << p.what;
  }
  std::remove(shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(States, WinEditorScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Set" : "Defaults"; });

// The renderer itself: both builds draw one surface of images, scaled
// strips and text in the editor's font at three draw scales.
TEST(WinCairo, DrawsTheSamePixelsAsTheLinuxBuild)
{
  const HostRun run = RunProgram(HALVORINE_DRAW_SURFACE_EXE, {HALVORINE_RESOURCE_DIR, kWork, "windows-surface"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* scale : {"1.00", "0.67", "1.50"})
  {
    SCOPED_TRACE(scale);
    const std::string name = std::string("-surface-") + scale + ".png";
    const Png win(kWork + "/windows" + name), lin(kReference + "/linux" + name);
    ASSERT_TRUE(win.Ok());
    ASSERT_TRUE(lin.Ok());
    ASSERT_EQ(win.W(), lin.W());
    ASSERT_EQ(win.H(), lin.H());
    int largest = 0;
    for (int y = 0; y < win.H(); ++y)
      for (int x = 0; x < win.W(); ++x)
        for (int shift : {0, 8, 16, 24})
          largest = std::max(largest,
                             std::abs(int((win.Pixel(x, y) >> shift) & 0xFF) - int((lin.Pixel(x, y) >> shift) & 0xFF)));
    std::printf("draw scale %s: largest channel difference %d\n", scale, largest);
    // The tolerance of the Linux pixel checks.
    EXPECT_LE(largest, 2);
    std::remove((kWork + "/windows" + name).c_str());
  }
}

// --- the DLL as a host loads it ----------------------------------------------------------

class WinDLL : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mModule = LoadLibraryW(Widen(HALVORINE_DLL).c_str());
    ASSERT_NE(mModule, nullptr) << GetLastError();
    SetHostRecorder(&mHost);
  }
  void TearDown() override
  {
    if (mEffect)
    {
      Dispatch(effEditClose);
      Dispatch(effClose);
    }
    SetHostRecorder(nullptr);
    Pump(20);
  }

  void Create(const char* entryName)
  {
    auto entry = reinterpret_cast<PluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(mModule, entryName)));
    ASSERT_NE(entry, nullptr) << entryName;
    mEffect = entry(&RecordingHostCallback);
    ASSERT_NE(mEffect, nullptr);
    ASSERT_EQ(mEffect->magic, kEffectMagic);
    Dispatch(effOpen);
  }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
  {
    return mEffect->dispatcher(mEffect, opcode, index, value, ptr, 0.f);
  }

  HMODULE mModule = nullptr;
  AEffect* mEffect = nullptr;
  HostRecorder mHost;
};

TEST_F(WinDLL, BothEntryNamesAreTheSameEntry)
{
  EXPECT_EQ(GetProcAddress(mModule, "main"), GetProcAddress(mModule, "VSTPluginMain"));
  Create("main");
  EXPECT_EQ(mEffect->uniqueID, 0x486C766E);
  EXPECT_EQ(mEffect->version, 1030);
  EXPECT_EQ(mEffect->flags, 0x1019);
  EXPECT_EQ(mEffect->numParams, 54);
}

TEST_F(WinDLL, TheEditorOpensInTheHostsWindowAndClosesWithoutATrace)
{
  Create("VSTPluginMain");
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    HWND editor = GetWindow(HostWindow(), GW_CHILD);
    ASSERT_NE(editor, nullptr);
    RECT r{};
    GetClientRect(editor, &r);
    EXPECT_EQ(r.right, 700);
    EXPECT_EQ(r.bottom, 470);
    Pump(100);
    ASSERT_EQ(Dispatch(effEditClose), 1);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(GetWindow(HostWindow(), GW_CHILD), nullptr);
  }
}

// --- the editor the DLL opens, driven as a user drives it ------------------------------

// Parameter indices and logical rectangles of the editor's layout.
constexpr int kCeilingIdx = 0, kDrive1Idx = 6, kDrive2Idx = 7, kSolo3Idx = 32;
constexpr float kDriveTrimX = 20.f, kTrackTravel = 104.f; // handle travel of a trim slider

class WinDLLEditor : public WinDLL
{
protected:
  void SetUp() override
  {
    WinDLL::SetUp();
    if (HasFatalFailure()) return;
    Create("VSTPluginMain");
    Open();
  }

  void Open()
  {
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, HostWindow()), 1);
    ASSERT_NE(Editor(), nullptr);
    Pump(150);
  }

  HWND Editor() { return GetWindow(HostWindow(), GW_CHILD); }
  void ClientSize(int& width, int& height)
  {
    RECT r{};
    GetClientRect(Editor(), &r);
    width = r.right;
    height = r.bottom;
  }
  // The draw scale, as the window's width shows it.
  float Scale()
  {
    int w = 0, h = 0;
    ClientSize(w, h);
    return static_cast<float>(w) / 700.f;
  }
  // A logical point of the editor on the screen.
  POINT At(float x, float y)
  {
    const float s = Scale();
    return ToScreen(Editor(), static_cast<int>(std::lround(x * s)), static_cast<int>(std::lround(y * s)));
  }
  float Param(int idx) { return mEffect->getParameter(mEffect, idx); }
  // The drive-trim slider of a channel (from 1): the middle of its handle.
  POINT DriveHandle(int channel)
  {
    return At(kDriveTrimX + kTrackTravel * Param(kDrive1Idx + channel - 1) + 8.f, 54.f + 20.f * (channel - 1));
  }
  void DragCornerBy(int dx, int dy)
  {
    const POINT corner = At(700.f - 5.f, 470.f - 5.f);
    Drag(corner.x, corner.y, corner.x + dx, corner.y + dy, 10);
    Pump(100);
  }
};

TEST_F(WinDLLEditor, AClickOnTheIsolateSwitchOfChannel3TogglesItAsOneEdit)
{
  ASSERT_EQ(Param(kSolo3Idx), 0.f);
  mHost.Clear();
  const POINT p = At(633.f, 93.f); // (624, 84, 642, 102)
  Click(p.x, p.y);
  EXPECT_EQ(Param(kSolo3Idx), 1.f);
  const std::vector<HostCall> automate = mHost.Calls(audioMasterAutomate);
  ASSERT_EQ(automate.size(), 1u);
  EXPECT_EQ(automate[0].index, kSolo3Idx);
  EXPECT_EQ(mHost.Calls(audioMasterBeginEdit).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterEndEdit).size(), 1u);
  AwayFromDoubleClick();
  Click(p.x, p.y);
  EXPECT_EQ(Param(kSolo3Idx), 0.f);
}

TEST_F(WinDLLEditor, ADragOnADriveTrimMovesItPixelForPixel)
{
  ASSERT_FLOAT_EQ(Param(kDrive1Idx), 0.5f);
  mHost.Clear();
  const POINT p0 = DriveHandle(1);
  Drag(p0.x, p0.y, p0.x + 26, p0.y, 8); // a quarter of the travel: +2.5 dB
  EXPECT_NEAR(Param(kDrive1Idx), 0.75f, 1.f / kTrackTravel);
  EXPECT_FALSE(mHost.Calls(audioMasterAutomate).empty());
  EXPECT_EQ(mHost.Calls(audioMasterBeginEdit).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterEndEdit).size(), 1u);
  // Past the left end: stops at -5 dB.
  AwayFromDoubleClick();
  const POINT p1 = DriveHandle(1);
  Drag(p1.x, p1.y, p1.x - 200, p1.y, 8);
  EXPECT_EQ(Param(kDrive1Idx), 0.f);
}

TEST_F(WinDLLEditor, ADoubleClickOpensTheTypedEntryAtTheWindowsSizeAndEnterApplies)
{
  const POINT p = At(85.f, 74.f); // drive trim 2, (20, 66, 150, 82)
  DoubleClick(p.x, p.y);
  Pump(50);
  HWND edit = GetWindow(Editor(), GW_CHILD);
  ASSERT_NE(edit, nullptr) << "no typed entry";
  wchar_t cls[16] = {};
  GetClassNameW(edit, cls, 16);
  EXPECT_EQ(std::wstring(cls), L"Edit");
  EXPECT_EQ(GetFocus(), edit);
  // 4/3 of 40 x 16 (53.3 x 21.3), centred on the slider's drawing rectangle
  // (20, 66, 160, 82).
  RECT er{};
  GetWindowRect(edit, &er);
  const POINT origin = ToScreen(Editor(), 0, 0);
  EXPECT_NEAR(er.right - er.left, 40.0 * 4 / 3, 1.0);
  EXPECT_NEAR(er.bottom - er.top, 16.0 * 4 / 3, 1.0);
  EXPECT_NEAR((er.left + er.right) / 2.0 - origin.x, 90.0, 1.0);
  EXPECT_NEAR((er.top + er.bottom) / 2.0 - origin.y, 74.0, 1.0);
  // Text 1.25 x 17, in the editor's font.
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof lf, &lf),
            static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -21);
  EXPECT_EQ(std::wstring(lf.lfFaceName).rfind(L"Poppins", 0), 0u);
  char text[32] = {};
  GetWindowTextA(edit, text, 32);
  EXPECT_EQ(std::string(text), "0.0");

  mHost.Clear();
  TypeText("-2.5");
  TypeKey(VK_RETURN);
  Pump(60);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_NEAR(Param(kDrive2Idx), 0.25f, 1e-6); // -2.5 dB of -5..+5
  ASSERT_EQ(mHost.Calls(audioMasterAutomate).size(), 1u);
  EXPECT_EQ(mHost.Calls(audioMasterAutomate)[0].index, kDrive2Idx);
}

TEST_F(WinDLLEditor, AnAltClickResetsASliderAndAKnobToTheirDefaults)
{
  const float ceilingDefault = Param(kCeilingIdx);
  mEffect->setParameter(mEffect, kDrive1Idx, 0.9f);
  mEffect->setParameter(mEffect, kCeilingIdx, 0.2f);
  Pump(100);
  struct Case
  {
    const char* what;
    int idx;
    POINT at;
    float reset;
  };
  for (const Case& c : {Case{"drive trim 1", kDrive1Idx, DriveHandle(1), 0.5f},
                        Case{"ceiling knob", kCeilingIdx, At(260.f, 333.f), ceilingDefault}})
  {
    SCOPED_TRACE(c.what);
    // The pointer is in place before the key goes down: under Wine a pointer
    // move may resynchronise the modifiers with the X server's keyboard.
    MoveTo(c.at.x, c.at.y);
    AwayFromDoubleClick();
    KeyDown(VK_MENU);
    ClickHere();
    KeyUp(VK_MENU);
    EXPECT_FLOAT_EQ(Param(c.idx), c.reset);
  }
}

TEST_F(WinDLLEditor, TheCornerResizerStopsAt0_67And1_5AndTheHostIsAskedForTheSize)
{
  mHost.Clear();
  DragCornerBy(600, 600);
  int w = 0, h = 0;
  ClientSize(w, h);
  EXPECT_EQ(w, 1050);
  EXPECT_EQ(h, 705);
  std::vector<HostCall> sizes = mHost.Calls(audioMasterSizeWindow);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().index, 1050);
  EXPECT_EQ(sizes.back().value, 705);

  DragCornerBy(-1000, -700);
  ClientSize(w, h);
  EXPECT_EQ(w, 469); // 700 x 0.67
  EXPECT_EQ(h, 315); // 470 x 0.67
  sizes = mHost.Calls(audioMasterSizeWindow);
  EXPECT_EQ(sizes.back().index, 469);
  EXPECT_EQ(sizes.back().value, 315);
}

TEST_F(WinDLLEditor, ClosedAndReopenedItComesBackAtTheRememberedScale)
{
  DragCornerBy(600, 600);
  HWND first = Editor();
  ASSERT_EQ(Dispatch(effEditClose), 1);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Editor(), nullptr);

  Open();
  int w = 0, h = 0;
  ClientSize(w, h);
  EXPECT_EQ(w, 1050);
  EXPECT_EQ(h, 705);
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, 1050);
  EXPECT_EQ(rect->bottom - rect->top, 705);
  // And it works at that scale.
  const POINT p = At(633.f, 93.f);
  Click(p.x, p.y);
  EXPECT_EQ(Param(kSolo3Idx), 1.f);
}
} // namespace
