#include "IPlugLogger.h"

#include <cstdarg>
#include <cstdio>

#ifndef PLUG_NAME
#define PLUG_NAME "plug-in"
#endif

const char* PlatformPlugName() { return PLUG_NAME; }

void PlatformLog(const char* format, ...)
{
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  // One write, so that messages of two threads do not interleave.
  std::fprintf(stderr, "%s: %s\n", PLUG_NAME, line);
}
