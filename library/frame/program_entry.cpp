// Started as a program, the library file does nothing and fails: it is meant to be
// opened, not run. The file carries an interpreter path so that the host can start it.
#include <unistd.h>

#if defined(__x86_64__)
#define OVIX_PROGRAM_INTERPRETER "/lib64/ld-linux-x86-64.so.2"
#elif defined(__aarch64__)
#define OVIX_PROGRAM_INTERPRETER "/lib/ld-linux-aarch64.so.1"
#endif

#ifdef OVIX_PROGRAM_INTERPRETER
extern "C" {
__attribute__((section(".interp"), used)) const char ovixProgramInterpreter[] =
    OVIX_PROGRAM_INTERPRETER;

// The entry point is reached with the stack as the kernel left it, not as a call would.
__attribute__((force_align_arg_pointer, noreturn, used)) void LibraryProgramEntry() {
    _exit(20);
}
}
#endif
