// The last stage of a run: the finished UTF-8 text goes to the destination file.
#ifndef TRANSCODER_WRITE_DESTINATION_H
#define TRANSCODER_WRITE_DESTINATION_H

#include <cstdint>

#include "library/frame/ovix_interface.h"

struct DestinationSettings {
    const char* name;         // the TO file name
    bool utf8;                // UTF8 switch
    bool latin1;              // LATIN1 switch
    bool utf16;               // UTF16 switch
    uint32_t outputIsoPart;   // 0 none, else the part (1 also for LATIN1 + REPCHAR)
    struct Hook* outputHook;  // maps single-byte output; null: the library's own Latin-1
    bool verbose;
};

// Writes the UTF-8 text to the destination in the mode the settings choose and prints
// its own messages; true when everything was written, false after any failure
// (destination not created, conversion failed, write failed, no work area).
// The 3 bytes before the text must be readable (a text buffer's guard): a text that
// starts inside a character makes the library look back for its lead byte.
bool WriteDestination(struct OvixIFace* ovix, const DestinationSettings& settings, const char* text,
                      uint32_t length);

#endif
