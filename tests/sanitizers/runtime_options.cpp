// Linked into every executable of the sanitizer build (and only there): the
// AddressSanitizer options every run of that build needs, whoever starts it
// (scripts/ci/sanitize.sh, ctest by hand, a program run alone). ASAN_OPTIONS
// from the environment is read after these and may override them.
//
// intercept_tls_get_addr=0: the runtime's __tls_get_addr interceptor (GCC up
// to 13, LLVM up to 16) takes a dynamic TLS block whose address modulo 4096
// equals the size of a pre-2.25 glibc block header for such a header, and
// reads the two words before the block as its address and length. glibc has
// had no such header since 2.25, and Mesa's libraries give each thread
// dynamic TLS blocks that land on that offset now and then. LeakSanitizer
// then scans the nonsense range at exit, and its tracer dies ("Tracer caught
// signal 11 ... LeakSanitizer has encountered a fatal error") instead of
// reporting. Without the interceptor, those blocks are still found: glibc
// allocates them with malloc and the thread's TLS points at them.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
