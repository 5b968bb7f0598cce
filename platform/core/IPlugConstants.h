#pragma once

constexpr int kNoParameter = -1;
constexpr int kNoTag = -1;
constexpr int kMaxNChannels = 12; // widest bus any configuration declares
constexpr int kIdleTimerMs = 20;  // period of the main-thread idle timer
constexpr int kDefaultBlockSize = 1024;
constexpr double kDefaultSampleRate = 48000.0;

// Where a parameter change came from.
enum EParamSource
{
  kSourceReset,
  kSourceHost,
  kSourcePresetRecall,
  kSourceUI,
  kSourceDelegate,
  kSourceUnknown
};

enum ERoute
{
  kInput = 0,
  kOutput = 1
};

enum EAPI
{
  kAPIVST2 = 0,
  kAPIVST3 = 1,
  kAPIAAX = 2
};
