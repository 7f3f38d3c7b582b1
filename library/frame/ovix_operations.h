/* The 64 operations of ovix.library in slot order: the one list from which the C
 * prototypes, the main interface, the pointer vectors and the function table are made.
 *
 * OVIX_OPERATION(slot, result type, name, (parameters), (arguments))
 *
 * Included by ovix.h; a file that wants the list for its own purpose defines
 * OVIX_OPERATION before it expands OVIX_OPERATIONS. */
#ifndef OVIX_OPERATIONS_H
#define OVIX_OPERATIONS_H

/* This is an X-macro list. Each entry passes its slot, result type, name, parenthesized parameters
   and the matching bare argument names, so that a wrapper can forward a call unchanged.
   OVIX_INTERFACE_ENTRY does not look at the slot: an entry's place in OvixIFace comes from its
   position in this list alone. The slot numbers therefore have to stay equal to those positions.
   An operation added in the middle, or a reordering, moves every later entry of the main
   interface. A new operation goes at the end, with the next slot number and a larger
   OVIX_OPERATION_COUNT. */
#define OVIX_OPERATIONS(OVIX_OPERATION)                                                            \
    OVIX_OPERATION(0, OvixCodePoint, CharConvertCase, (OvixCodePoint cp, OvixCaseMode mode),       \
                   (cp, mode))                                                                     \
    OVIX_OPERATION(1, OvixCodePoint, CharToLower, (OvixCodePoint cp), (cp))                        \
    OVIX_OPERATION(2, OvixCodePoint, CharToUpper, (OvixCodePoint cp), (cp))                        \
    OVIX_OPERATION(3, OvixCodePoint, CharToTitle, (OvixCodePoint cp), (cp))                        \
    OVIX_OPERATION(4, int32_t, IsLetter, (OvixCodePoint cp), (cp))                                 \
    OVIX_OPERATION(5, int32_t, IsPunctuation, (OvixCodePoint cp), (cp))                            \
    OVIX_OPERATION(6, int32_t, IsDigit, (OvixCodePoint cp), (cp))                                  \
    OVIX_OPERATION(7, int32_t, IsConnector, (OvixCodePoint cp), (cp))                              \
    OVIX_OPERATION(8, int32_t, IsSpace, (OvixCodePoint cp), (cp))                                  \
    OVIX_OPERATION(9, int32_t, IsGraphic, (OvixCodePoint cp), (cp))                                \
    OVIX_OPERATION(10, int32_t, IsNonSpacing, (OvixCodePoint cp), (cp))                            \
    OVIX_OPERATION(11, int32_t, IsLower, (OvixCodePoint cp), (cp))                                 \
    OVIX_OPERATION(12, int32_t, IsUpper, (OvixCodePoint cp), (cp))                                 \
    OVIX_OPERATION(13, int32_t, IsTitle, (OvixCodePoint cp), (cp))                                 \
    OVIX_OPERATION(14, int32_t, IsOfCategory, (OvixCodePoint cp, uint32_t categoryMask),           \
                   (cp, categoryMask))                                                             \
    OVIX_OPERATION(15, int32_t, Latin1ToUTF8,                                                      \
                   (const uint8_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,   \
                    struct OvixHook* hook),                                                        \
                   (source, sourceLength, dest, destSize, hook))                                   \
    /* Reads up to 3 bytes before a source that begins on a trail byte, to find that */            \
    /* character's lead byte: those bytes must be readable. */                                     \
    OVIX_OPERATION(16, int32_t, UTF8ToLatin1,                                                      \
                   (const char* source, uint32_t sourceLength, uint8_t* dest, uint32_t destSize,   \
                    struct OvixHook* hook),                                                        \
                   (source, sourceLength, dest, destSize, hook))                                   \
    OVIX_OPERATION(17, int32_t, UTF16ToUTF8,                                                       \
                   (const uint16_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,  \
                    const uint16_t** stopOut),                                                     \
                   (source, sourceLength, dest, destSize, stopOut))                                \
    OVIX_OPERATION(18, int32_t, UTF32ToUTF8,                                                       \
                   (const uint32_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,  \
                    const uint32_t** stopOut),                                                     \
                   (source, sourceLength, dest, destSize, stopOut))                                \
    /* Reads up to 3 bytes before a source that begins on a trail byte, to find that */            \
    /* character's lead byte: those bytes must be readable. */                                     \
    OVIX_OPERATION(19, int32_t, UTF8ToUTF16,                                                       \
                   (const char* source, uint32_t sourceLength, uint16_t* dest, uint32_t destSize,  \
                    const char** stopOut),                                                         \
                   (source, sourceLength, dest, destSize, stopOut))                                \
    /* Reads up to 3 bytes before a source that begins on a trail byte, to find that */            \
    /* character's lead byte: those bytes must be readable. */                                     \
    OVIX_OPERATION(20, int32_t, UTF8ToUTF32,                                                       \
                   (const char* source, uint32_t sourceLength, uint32_t* dest, uint32_t destSize,  \
                    const char** stopOut),                                                         \
                   (source, sourceLength, dest, destSize, stopOut))                                \
    OVIX_OPERATION(21, uint32_t, UTF8GetUTF16Char,                                                 \
                   (const char* position, const char* end, const char** next),                     \
                   (position, end, next))                                                          \
    OVIX_OPERATION(22, OvixCodePoint, SurrogatePairToCodePoint, (uint32_t pair), (pair))           \
    OVIX_OPERATION(23, OvixCodePoint, UTF8GetCodePoint,                                            \
                   (const char* position, const char* end, const char** next),                     \
                   (position, end, next))                                                          \
    OVIX_OPERATION(24, uint32_t, UTF8LengthOfUTF16Unit, (uint32_t unit), (unit))                   \
    OVIX_OPERATION(25, uint32_t, UTF8LengthOfCodePoint, (OvixCodePoint cp), (cp))                  \
    OVIX_OPERATION(26, int32_t, UTF8StrLen, (const char* s), (s))                                  \
    OVIX_OPERATION(27, int32_t, UTF16StrLen, (const uint16_t* s), (s))                             \
    OVIX_OPERATION(28, int32_t, UTF32StrLen, (const uint32_t* s), (s))                             \
    OVIX_OPERATION(29, int32_t, UTF8IsCharStart, (const char* position), (position))               \
    OVIX_OPERATION(30, char*, UTF8SkipTrailBytes, (const char* position), (position))              \
    OVIX_OPERATION(31, void, UTF8StrCpy, (char* dest, const char* source), (dest, source))         \
    OVIX_OPERATION(32, void, UTF8StrNCpy, (char* dest, const char* source, uint32_t maxChars),     \
                   (dest, source, maxChars))                                                       \
    OVIX_OPERATION(33, void, UTF8StrCat, (char* dest, const char* source), (dest, source))         \
    OVIX_OPERATION(34, void, UTF8StrNCat, (char* dest, const char* source, uint32_t maxChars),     \
                   (dest, source, maxChars))                                                       \
    OVIX_OPERATION(35, int32_t, UTF8StrCmp, (const char* a, const char* b), (a, b))                \
    OVIX_OPERATION(36, int32_t, UTF8StrNCmp, (const char* a, const char* b, uint32_t maxChars),    \
                   (a, b, maxChars))                                                               \
    OVIX_OPERATION(37, int32_t, UTF8StrICmp, (const char* a, const char* b), (a, b))               \
    OVIX_OPERATION(38, int32_t, UTF8StrNICmp, (const char* a, const char* b, uint32_t maxChars),   \
                   (a, b, maxChars))                                                               \
    OVIX_OPERATION(39, int32_t, UTF8ConvertCase,                                                   \
                   (char* s, uint32_t maxChars, char* bufEnd, OvixCaseMode mode),                  \
                   (s, maxChars, bufEnd, mode))                                                    \
    OVIX_OPERATION(40, int32_t, UTF8ToLower, (char* s, uint32_t maxChars, char* bufEnd),           \
                   (s, maxChars, bufEnd))                                                          \
    OVIX_OPERATION(41, int32_t, UTF8ToUpper, (char* s, uint32_t maxChars, char* bufEnd),           \
                   (s, maxChars, bufEnd))                                                          \
    OVIX_OPERATION(42, int32_t, UTF8ToTitle, (char* s, uint32_t maxChars, char* bufEnd),           \
                   (s, maxChars, bufEnd))                                                          \
    OVIX_OPERATION(43, char*, UTF8NextChar, (const char* position), (position))                    \
    OVIX_OPERATION(44, char*, UTF8PrevChar, (const char* position), (position))                    \
    OVIX_OPERATION(45, char*, UTF8MoveChars, (const char* position, int32_t count),                \
                   (position, count))                                                              \
    OVIX_OPERATION(46, char*, UTF8EraseChar, (char* position), (position))                         \
    OVIX_OPERATION(47, char*, UTF8StrTok, (char* text, const char* delimiters, char** savePos),    \
                   (text, delimiters, savePos))                                                    \
    OVIX_OPERATION(48, char*, UTF8MatchPattern,                                                    \
                   (const char* string, const char* pattern, uint32_t nocase),                     \
                   (string, pattern, nocase))                                                      \
    OVIX_OPERATION(49, OvixEncodingId, DetectEncoding, (const void* start, const void* end),       \
                   (start, end))                                                                   \
    OVIX_OPERATION(50, int32_t, SwapByteOrder,                                                     \
                   (void* start, const void* end, OvixEncodingId encoding),                        \
                   (start, end, encoding))                                                         \
    OVIX_OPERATION(51, uint32_t, BOMLength, (OvixEncodingId encoding), (encoding))                 \
    OVIX_OPERATION(52, int32_t, UTF8Columns, (const char* s, const char* end), (s, end))           \
    OVIX_OPERATION(53, int32_t, UTF8CountChars,                                                    \
                   (const char* s, const char* end, uint32_t* columns, uint32_t* characters,       \
                    uint32_t* bytes),                                                              \
                   (s, end, columns, characters, bytes))                                           \
    OVIX_OPERATION(54, uint32_t, UTF8CharOffset, (const char* text, int32_t count), (text, count)) \
    OVIX_OPERATION(                                                                                \
        55, char*, UTF8StrStr,                                                                     \
        (const char* needle, const char* haystack, const char* searchEnd, uint32_t ignoreCase),    \
        (needle, haystack, searchEnd, ignoreCase))                                                 \
    OVIX_OPERATION(56, char*, UTF8Splice,                                                          \
                   (char* buffer, char* textEnd, int32_t removeCount, const char* insertText,      \
                    int32_t insertCount),                                                          \
                   (buffer, textEnd, removeCount, insertText, insertCount))                        \
    OVIX_OPERATION(57, int32_t, GetCodeChart,                                                      \
                   (OvixCodePoint cp, uint32_t * firstOut, uint32_t * lastOut, char* nameBuffer,   \
                    uint32_t nameSize),                                                            \
                   (cp, firstOut, lastOut, nameBuffer, nameSize))                                  \
    OVIX_OPERATION(                                                                                \
        58, int32_t, UTF8CopyChars,                                                                \
        (char* dest, const char* source, uint32_t maxChars, uint32_t size, uint32_t* copied),      \
        (dest, source, maxChars, size, copied))                                                    \
    OVIX_OPERATION(59, char*, UTF8DecodeChar, (const char* position, OvixCodePoint* cpOut),        \
                   (position, cpOut))                                                              \
    OVIX_OPERATION(60, char*, UTF8DecodeCharLoose,                                                 \
                   (const char* position, uint32_t* cpOut, uint32_t* errorCount),                  \
                   (position, cpOut, errorCount))                                                  \
    OVIX_OPERATION(61, uint32_t, UTF8CountBetween, (const char* start, const char* end),           \
                   (start, end))                                                                   \
    OVIX_OPERATION(                                                                                \
        62, uint32_t, BufferInsert,                                                                \
        (uint8_t * *bufferVar, uint32_t * usedVar, uint32_t * capacityVar, uint8_t * *cursorVar,   \
         uint32_t replaceLength, uint32_t insertLength, const uint8_t* insertData,                 \
         OvixBufferAllocator allocator, OvixBufferDeallocator deallocator),                        \
        (bufferVar, usedVar, capacityVar, cursorVar, replaceLength, insertLength, insertData,      \
         allocator, deallocator))                                                                  \
    OVIX_OPERATION(63, uint32_t, BufferInsertRecord,                                               \
                   (uint32_t replaceLength, uint32_t insertLength, const uint8_t* insertData,      \
                    struct OvixBufferRecord* record),                                              \
                   (replaceLength, insertLength, insertData, record))

/* This is a literal and is not counted from the list. It stays right only while the list holds
   exactly slots 0 to 63, and it has to be raised together with any entry added at the end. */
#define OVIX_OPERATION_COUNT 64

#endif
