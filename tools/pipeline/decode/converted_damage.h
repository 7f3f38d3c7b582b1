// Damage in text that the library's encoders made from 16-bit, 32-bit or single-byte
// units: found in the UTF-8 they wrote and placed in the source by counting units back.
#ifndef PIPELINE_DECODE_CONVERTED_DAMAGE_H
#define PIPELINE_DECODE_CONVERTED_DAMAGE_H

#include <cstdint>

#include "library/frame/ovix_interface.h"
#include "tools/pipeline/pipeline.h"

// The offset in the source, from the units' first byte, of the character that begins
// `utf8Offset` bytes into UTF-8 that the encoders made from units of `unitBytes` bytes
// (1, 2 or 4).
uint64_t SourceOffsetOf(const uint8_t* text, uint64_t utf8Offset, uint32_t unitBytes);

// A UTF-32 text in the machine's order: each value beyond U+10FFFF becomes a lone
// surrogate before the conversion, which would write U+FFFD for it without a word; as a
// surrogate it is replaced and counted like one.
void MarkUTF32BeyondRange(uint8_t* units, uint32_t length);

// The library's UTF-16 conversion ends at a high surrogate without its low partner: just
// after it, or at it when it is the last unit. Each such surrogate is written in its
// 3-byte form and the conversion goes on behind it; the length, or -1.
int32_t UTF16ToUTF8KeepingLoneSurrogates(struct OvixIFace* ovix, const uint16_t* units,
                                         uint32_t unitCount, char* dest, uint32_t room);

// The encoders write a unit that is a lone surrogate in its 3-byte form. Each is one
// ill-formed unit of the source and becomes one U+FFFD, which takes the same three bytes;
// the damage, its first offset counted from the units' first byte.
Damage ReplaceLoneSurrogates(uint8_t* text, uint32_t length, uint32_t unitBytes);

// The first U+FFFD of the text, or its length: in UTF-8 made from single bytes, where
// every U+FFFD stands for a byte that the map leaves undefined.
uint32_t FirstReplacement(const uint8_t* text, uint32_t length);

#endif
