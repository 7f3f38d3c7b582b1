// The fixed series of library calls on built-in text, with what the library answered.
#ifndef OVIXTEST_FIXED_TESTS_H
#define OVIXTEST_FIXED_TESTS_H

#include "library/frame/ovix_interface.h"
#include "tools/ovixtest/work_buffers.h"

// Leaves the buffers as the last test used them.
void RunFixedTests(struct OvixIFace* ovix, struct Hook* mapCharHook, WorkBuffers* work);

#endif
