#ifndef CHARTSTAT_MAKE_UTF8_H
#define CHARTSTAT_MAKE_UTF8_H

#include <cstdint>

#include "chart_count.h"

// Drops the byte order mark of an encoding that has one and brings 16- and 32-bit
// units into the machine's order.
void RemoveByteOrderMark(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding);

// Converts the text to UTF-8, in place or into a new buffer that replaces the old one;
// the length of the UTF-8 text, or 0 when the conversion failed.
uint32_t MakeUTF8(struct OvixIFace* ovix, TextBuffer* buffer, EncodingId encoding);

#endif
