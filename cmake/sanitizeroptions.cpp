// Built into every program of a sanitizer build (see the top CMakeLists.txt): the runtime's
// defaults, which ASAN_OPTIONS can still override.
//
// intercept_tls_get_addr=0: the runtime's __tls_get_addr interceptor of this compiler generation
// takes a dynamic TLS block whose start happens to lie at a certain offset into its page for one
// with an old glibc header, and records a bogus range for it; the leak checker's tracer then
// faults reading that range at exit ("Tracer caught signal 11", "LeakSanitizer has encountered a
// fatal error") after every test has passed. Without the interceptor the blocks are still scanned
// through the thread's DTV.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
