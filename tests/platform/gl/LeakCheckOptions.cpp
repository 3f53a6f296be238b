// The GL tests draw with the real GL driver in this process. Its rasteriser threads are still up when the
// sanitizer build's end-of-run leak check stops the world, and the check crashes on them when other GL tests
// run beside this one, so this program runs without the leak check; AddressSanitizer and UBSan stay on, and
// every other test program keeps the leak check.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
