/* ovix.library: Unicode code points and UTF-8 text.
 *
 * The one public header. It compiles as C and as C++ and declares every operation
 * under its own name, so a program may link the library and call them directly; a
 * program that opens the library at run time calls the same operations through the
 * main interface (ovix_interface.h). */
#ifndef OVIX_H
#define OVIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(OVIX_BUILDING_LIBRARY)
#define OVIX_API __attribute__((visibility("default")))
#else
#define OVIX_API
#endif

#define OVIX_LIBRARY_NAME "ovix.library"
#define OVIX_VERSION 10
#define OVIX_REVISION 17

/* 0 to 0x10FFFF is a code point; a negative value is a decoder's error. */
typedef int32_t CodePoint;

typedef uint32_t EncodingId;
#define ENC_UNKNOWN 0u
#define ENC_UTF8 1u /* 1 to 5: the text begins with that byte order mark */
#define ENC_UTF16LE 2u
#define ENC_UTF16BE 3u
#define ENC_UTF32LE 4u
#define ENC_UTF32BE 5u
#define ENC_UTF8_GUESSED 6u
#define ENC_LATIN1_GUESSED 7u
#define ENC_ASCII_GUESSED 8u

/* Compared for equality, not as bits. */
typedef uint32_t CaseMode;
#define CASE_LOWER 1u
#define CASE_UPPER 2u
#define CASE_TITLE 4u

/* The property word: bits 0-4 category, 5-7 case flags, 15-31 signed case delta. */
#define PROP_CATEGORY_MASK 0x1Fu
#define PROP_TITLE_ADJACENT 0x20u
#define PROP_HAS_LOWER 0x40u
#define PROP_HAS_UPPER 0x80u
#define PROP_DELTA_SHIFT 15

/* General categories; a category mask has bit n for category n. The two-letter
 * names are the standard's; define OVIX_NO_CATEGORY_NAMES to keep them out. */
#ifndef OVIX_NO_CATEGORY_NAMES
enum GeneralCategory {
    Cn = 0,
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Me,
    Mc,
    Nd,
    Nl,
    No,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Co,
    Cs,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So
};
#endif

/* Decoder results that are errors (UTF8GetUTF16Char answers them as unsigned). */
#define OVIX_ERROR_RESYNC (-1)
#define OVIX_ERROR_DAMAGED (-2)
#define OVIX_ERROR_BAD_TRAIL (-3)

/* One code chart: a Unicode 10.0 block or a stretch that belongs to no block. */
struct CodeChartRecord {
    uint32_t first;
    uint32_t last; /* inclusive */
    const char* name;
};
#define OVIX_CODE_CHART_COUNT 327

/* The map hook's record: the entry is called with the hook, a pointer to the
 * character's variable and the character's value in the message argument. */
#ifndef HOOK_RECORD_DEFINED
#define HOOK_RECORD_DEFINED
struct MinNode {
    struct MinNode* mln_Succ;
    struct MinNode* mln_Pred;
};
struct Hook {
    struct MinNode h_MinNode;
    uint32_t (*h_Entry)(struct Hook* hook, void* object, void* message);
    uint32_t (*h_SubEntry)(struct Hook* hook, void* object, void* message);
    void* h_Data;
};
#endif

/* The growable buffer's allocator stores the new block's address (or null) and
 * answers its capacity; the deallocator frees the block its argument points at. */
typedef uint32_t (*BufferAllocator)(uint8_t** blockOut, uint32_t bytesNeeded);
typedef void (*BufferDeallocator)(uint8_t** bufferVar, uint32_t capacity);

struct BufferRecord {
    uint8_t* buffer;
    uint32_t used;
    uint32_t capacity;
    uint8_t* cursor;
    BufferAllocator allocator;
    BufferDeallocator deallocator;
};

/* Results of the growable buffer operations. */
#define OVIX_BUFFER_OK 0u
#define OVIX_BUFFER_NO_MEMORY 103u
#define OVIX_BUFFER_NOT_FOUND 205u

#include "ovix_operations.h"

#define OVIX_DECLARE_OPERATION(slot, result, name, parameters, arguments) \
    OVIX_API result name parameters;
OVIX_OPERATIONS(OVIX_DECLARE_OPERATION)
#undef OVIX_DECLARE_OPERATION

/* The strict check and repair of UTF-8. The decoders above accept overlong forms and
 * encoded surrogates; these functions hold text to the standard's rule instead: shortest
 * forms only, no surrogates D800-DFFF, nothing above U+10FFFF, no byte C0, C1 or F5-FF.
 * Damage is counted, and replaced, by maximal ill-formed subparts: the longest run of
 * bytes from a start that could still begin a well-formed character, or else one byte.
 * They are exported by name only and are not among the operations of the interface. */

/* The state of a check or repair of UTF-8 fed in pieces: what was found so far, and
 * the bytes of a character that the last piece cut. Caller-owned; start it with
 * UTF8ScanBegin. */
struct UTF8Scan {
    uint64_t offset;         /* bytes fed so far */
    uint64_t illFormed;      /* maximal ill-formed subparts found so far */
    uint64_t firstIllFormed; /* byte offset of the first one; UINT64_MAX while none */
    uint8_t pending[4];      /* the cut character's bytes (internal) */
    uint32_t pendingCount;   /* (internal) */
};

OVIX_API void UTF8ScanBegin(struct UTF8Scan* scan);
/* Checks the next piece. */
OVIX_API void UTF8ScanCheck(struct UTF8Scan* scan, const char* bytes, size_t length);
/* Copies the next piece to dest with every maximal ill-formed subpart replaced by U+FFFD
 * (EF BF BD); answers the bytes written. dest needs 3 * (length + 3) bytes. */
OVIX_API size_t UTF8ScanRepair(struct UTF8Scan* scan, const char* bytes, size_t length,
                               char* dest);
/* Ends the text: a character the last piece cut is ill-formed. For a repair, writes its
 * U+FFFD to dest (room for 3 bytes) and answers the bytes written; dest may be null for
 * a check. */
OVIX_API size_t UTF8ScanEnd(struct UTF8Scan* scan, char* dest);
/* The whole text at once: the number of maximal ill-formed subparts, and in *first (may
 * be null) the offset of the first, UINT64_MAX when there is none. */
OVIX_API uint64_t UTF8CountIllFormed(const char* text, size_t length, uint64_t* first);
/* The whole text at once, repaired into dest (3 * length bytes suffice); answers the
 * bytes written, the count and first offset as above through *scan (may be null). */
OVIX_API size_t UTF8Repair(const char* text, size_t length, char* dest, struct UTF8Scan* scan);

#ifdef __cplusplus
}
#endif

#endif
