// The route a source takes through every program:
//
//   source pieces ─▶ decode stage ─▶ sink
//
// source/  A source is held whole or read a chunk at a time; either way it comes as
//          pieces (a text held whole is one last piece), 16- and 32-bit units in the
//          machine's order, the byte order mark in front of the first.
// decode/  The one stage that knows what the bytes mean: the verdict on the encoding,
//          the mark, a unit, pair or character that a piece's edge cuts (it comes again
//          at the front of the next piece), the conversion to UTF-8, and the damage:
//          every ill-formed part replaced by U+FFFD, counted, the first one placed in
//          the source.
// sink/    What takes the text: the destination's writer, HTML's whole text, ChartStat's
//          count, OvixTest's listing and copy.
//
// Whether a source is held whole or read in pieces chooses how it is read, never what a
// run does with it. Every stage answers in the one shape below, so that no caller
// unpacks an int.
#ifndef PIPELINE_PIPELINE_H
#define PIPELINE_PIPELINE_H

#include <cstdint>

enum class Status : uint8_t {
    kGoing,  // taken; more may follow
    kEnded,  // the text is over: its last piece, or the zero where a sink stops
    // The source:
    kReadFailed,  // a read failed, or the source cannot go back to its start
    kBreak,       // Ctrl-C (or a request to terminate) came
    kChanged,     // the source is no longer as long as when it was judged
    // The decoding:
    kNoMemory,
    kConversionFailed,  // the library refused a conversion
    kUndecodable,       // damage that the library's character decoder cannot step over
    // A sink:
    kWriteFailed,  // the destination took less than it was given
    kReaderGone,   // the reader of a pipe left: nothing more is wanted
    kRefused,      // the sink's own reason, which it keeps and tells
};

// What the source held that is no character: how many ill-formed parts were replaced,
// and where in the source file the first one lies.
struct Damage {
    uint64_t count = 0;
    uint64_t firstOffset = UINT64_MAX;  // UINT64_MAX while there is none

    void Add(uint64_t more, uint64_t offset) {
        count += more;
        if (more != 0 && offset < firstOffset) firstOffset = offset;
    }
    void Add(const Damage& other) { Add(other.count, other.firstOffset); }
};

struct StageAnswer {
    Status status = Status::kGoing;
    uint64_t read = 0;     // bytes of the stage's input it took
    uint64_t written = 0;  // bytes it made for the stage after it
    Damage damage;         // found in what it took
};

inline bool Goes(const StageAnswer& answer) {
    return answer.status == Status::kGoing;
}

// kGoing or kEnded: nothing failed.
inline bool Succeeded(const StageAnswer& answer) {
    return answer.status == Status::kGoing || answer.status == Status::kEnded;
}

inline StageAnswer Answer(Status status, uint64_t read = 0, uint64_t written = 0) {
    return StageAnswer{status, read, written, Damage{}};
}

// The AmigaDOS error number a source's failure is told by: 219 for a read, 304 for a
// break, 103 for memory; 0 for a status that is no failure of the source.
int32_t ErrorNumberOf(Status status);

#endif
