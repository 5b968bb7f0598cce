#pragma once
// The platform's few messages (an image or font that cannot be used, no X
// display, a host without a run loop) go to stderr, headed by the name of the
// plug-in the platform is built for, so that a host's log says whose they are.

// The plug-in's name as the build passes it (PLUG_NAME); it also names the
// plug-in's X resources.
const char* PlatformPlugName();

// printf-style; the name and ": " go before it, a line break after it.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
