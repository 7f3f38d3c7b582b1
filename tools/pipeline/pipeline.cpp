/*
 * Turns a pipeline Status into the AmigaDOS error number that reports a source's failure.
 */
#include "tools/pipeline/pipeline.h"

#include "platform/dos/dos.h"

int32_t ErrorNumberOf(Status status) {
    switch (status) {
        case Status::kReadFailed:
        case Status::kChanged:
            return ERROR_SEEK_ERROR;
        case Status::kBreak:
            return ERROR_BREAK;
        case Status::kNoMemory:
            return ERROR_NO_FREE_STORE;
        // Decoding and sink failures also give 0.
        default:
            return 0;
    }
}
