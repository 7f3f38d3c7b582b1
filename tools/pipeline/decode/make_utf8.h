#ifndef PIPELINE_DECODE_MAKE_UTF8_H
#define PIPELINE_DECODE_MAKE_UTF8_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/source/text_buffer.h"

// Drops the byte order mark of an encoding that has one and brings 16- and 32-bit
// units into the machine's order.
void RemoveByteOrderMark(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding);

// How a program wants its single-byte text read, and whether it tells what it does.
struct UTF8Options {
    struct Hook* latin1Hook = nullptr;   // maps bytes of 0x80 and above; none: Latin-1
    uint32_t latin1Growth = 2;           // room in UTF-8 bytes per single byte
    const char* latin1Name = "Latin-1";  // the single-byte encoding, in progress messages
    bool verbose = false;                // progress messages
    // A UTF-16 surrogate without its partner is written in its 3-byte form and the
    // conversion goes on, for a caller that repairs the UTF-8 afterwards; otherwise a
    // lone high surrogate fails the conversion.
    bool keepLoneSurrogates = false;
};

// The library ends its conversion at a high surrogate without its low partner: just
// after it, or at it when it is the last unit. Each such surrogate is written in its
// 3-byte form and the conversion goes on behind it; the length, or -1.
int32_t UTF16ToUTF8KeepingLoneSurrogates(struct OvixIFace* ovix, const uint16_t* units,
                                         uint32_t unitCount, char* dest, uint32_t room);

// With VERBOSE: the line that tells which conversion to UTF-8 a text of this encoding
// takes, if any.
void SayConversion(EncodingId encoding, const UTF8Options& options);

// Converts the text to UTF-8, in place or into a new buffer that replaces the old one,
// and puts 4 zero bytes behind it; the length of the UTF-8 text, or 0 when the
// conversion failed ("No success upon transcoding input file!") or left nothing.
uint32_t MakeUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                  const UTF8Options& options = {});

// As MakeUTF8, without a word about a failure, for a caller that tells it later or not at
// all: the length of the UTF-8 text, or -1 when the conversion failed.
int32_t ConvertToUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding,
                      const UTF8Options& options = {});

#endif
