// Font configuration keeps caches until the process ends; the leak checker
// of sanitizer builds should not count them.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
