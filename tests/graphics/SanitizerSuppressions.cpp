// Reports from inside the uninstrumented system libraries under the graphics
// layer, not from our code:
// - fontconfig (behind Cairo's default text face) keeps its configuration for
//   the life of the process, which LeakSanitizer reports at exit;
// - Cairo and pixman recycle objects through lock-free pools whose atomic
//   operations ThreadSanitizer cannot see.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() { return "race:libcairo.so\nrace:libpixman-1.so\n"; }
