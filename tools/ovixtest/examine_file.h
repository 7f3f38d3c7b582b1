// Reading a file, naming its encoding, counting its code points, and then listing them
// or writing the text in another encoding.
#ifndef OVIXTEST_EXAMINE_FILE_H
#define OVIXTEST_EXAMINE_FILE_H

#include "library/frame/ovix_interface.h"
#include "tools/ovixtest/command_line.h"
#include "tools/ovixtest/work_buffers.h"

// Reports everything it finds itself; nothing of it changes the program's result.
void ExamineFile(struct OvixIFace* ovix, const Request& request, WorkBuffers* work);

#endif
