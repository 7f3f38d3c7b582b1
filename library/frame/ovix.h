/* ovix.library: Unicode code points and UTF-8 text.
 *
 * The one public header. It compiles as C and as C++ and declares every operation
 * under its own name, so a program may link the library and call them directly; a
 * program that opens the library at run time calls the same operations through the
 * main interface (ovix_interface.h). */
#ifndef OVIX_H
#define OVIX_H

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

#if defined(OVIX_BUILDING_LIBRARY)
/* Inside the library each operation is defined and called under a hidden symbol of its
 * own, ovix_own_NAME; the exported NAME only forwards to it (exported_names.cpp). A
 * program's function of the same name then takes the program's calls, never the
 * library's calls between its own operations. */
#define OVIX_DECLARE_OPERATION(slot, result, name, parameters, arguments) \
    __attribute__((visibility("hidden"))) result name parameters __asm__("ovix_own_" #name);
#else
#define OVIX_DECLARE_OPERATION(slot, result, name, parameters, arguments) \
    OVIX_API result name parameters;
#endif
OVIX_OPERATIONS(OVIX_DECLARE_OPERATION)
#undef OVIX_DECLARE_OPERATION

#ifdef __cplusplus
}
#endif

#endif
