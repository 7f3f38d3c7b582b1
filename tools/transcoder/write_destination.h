// The last stage of a run: the finished UTF-8 text goes to the destination file.
#ifndef TRANSCODER_WRITE_DESTINATION_H
#define TRANSCODER_WRITE_DESTINATION_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "platform/dos/dos.h"
#include "tools/pipeline/pipeline.h"
#include "tools/pipeline/sink/write_behind.h"

struct DestinationSettings {
    const char* name;         // the TO file name
    bool utf8;                // UTF8 switch
    bool latin1;              // LATIN1 switch
    bool utf16;               // UTF16 switch
    uint32_t outputIsoPart;   // 0 none, else the part (1 also for LATIN1 + REPCHAR)
    struct Hook* outputHook;  // maps single-byte output; null: the library's own Latin-1
    bool verbose;
};

enum class DestinationMode { kUTF8, kSingleByte, kUTF16 };

// A destination written a piece of text at a time. Opened once.
struct DestinationWriter {
    DestinationSettings settings{};
    DestinationMode mode = DestinationMode::kUTF8;
    BPTR file = nullptr;
    bool opened = false;         // OpenDestination was called: the file may exist now
    bool toStandardOutput = false;
    int32_t openFault = 0;       // why the file could not be opened
    bool ready = false;          // open, with its work area
    uint8_t* area = nullptr;     // both work areas
    uint8_t* areas[2] = {};      // converted chunks gathered for one Write, in turn
    uint32_t current = 0;        // the area being gathered
    uint32_t used = 0;
    // How the writing went, for the messages after it: kGoing while every byte reached
    // the file; then the first failure: kWriteFailed (a Write gave -1, faultCode tells
    // why), kReaderGone (the pipe's reader left: nothing more is wanted), kRefused (Write
    // took less without an error), kConversionFailed (the library refused a chunk),
    // kNoMemory (no work area).
    StageAnswer progress;
    int32_t faultCode = 0;
    WriteBehind behind;          // writes a batch while the next is made
};

// Creates the destination and takes its work area; prints nothing: what failed is told by
// CloseDestination, after the messages of the stages before the writing.
void OpenDestination(const DestinationSettings& settings, DestinationWriter* writer);

// Writes the next piece of the text, which ends between characters; the progress so far
// (nothing more is written once anything failed). The piece's memory may still be read
// after the call returns: it must stay as it is until the next call, SettleDestination
// or CloseDestination.
StageAnswer WriteDestinationText(struct OvixIFace* ovix, DestinationWriter* writer,
                                 const char* text, uint32_t length);

// Waits until every piece handed to the destination is written, so that its memory may
// be used again; a failure is kept for CloseDestination.
void SettleDestination(DestinationWriter* writer);

// Writes what is gathered, prints the mode's messages and closes the file; true when
// everything was written.
bool CloseDestination(DestinationWriter* writer);

// A destination that holds only part of the text is not left to look like the whole:
// a plain file (not standard output, not a device) is removed, which is said.
void RemoveIncompleteDestination(const DestinationWriter& writer);

// Gives up a destination whose text will not be finished (a break, a source that cannot
// be read to its end): closed without its messages, then removed.
void DiscardDestination(DestinationWriter* writer);

// Writes the UTF-8 text to the destination in the mode the settings choose and prints
// its own messages; true when everything was written, false after any failure
// (destination not created, conversion failed, write failed, no work area).
// The 3 bytes before the text must be readable (a text buffer's guard): a text that
// starts inside a character makes the library look back for its lead byte.
bool WriteDestination(struct OvixIFace* ovix, const DestinationSettings& settings, const char* text,
                      uint32_t length);

#endif
