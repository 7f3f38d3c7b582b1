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

/* Names. Everything this header puts in the global namespace besides the operations
 * has a prefixed spelling: Ovix before a type (as the main interface's OvixIFace),
 * OVIX_ before a constant (as OVIX_VERSION), OVIX_CAT_ before a category's two letters.
 * The short names (CodePoint, struct Hook, ENC_UTF8, CASE_LOWER, Lu...) are there as well,
 * as the same types and values, unless OVIX_NO_SHORT_NAMES is defined before the header
 * is included; it also keeps the category names out, as OVIX_NO_CATEGORY_NAMES alone
 * does. A program with names of its own like No, Hook or CodePoint then uses only the
 * prefixed ones. */
#if !defined(OVIX_NO_SHORT_NAMES)
/* A structure keeps its short tag by default, which code written for it names and
 * forward-declares; the prefixed tag names the same structure. */
#define OvixMinNode MinNode
#define OvixHook Hook
#define OvixCodeChartRecord CodeChartRecord
#define OvixBufferRecord BufferRecord
#endif
#if !defined(OVIX_NO_SHORT_NAMES) && !defined(OVIX_NO_CATEGORY_NAMES)
#define OVIX_SHORT_CATEGORY_NAMES
#define OvixGeneralCategory GeneralCategory
#endif

/* 0 to 0x10FFFF is a code point; a negative value is a decoder's error. */
typedef int32_t OvixCodePoint;

typedef uint32_t OvixEncodingId;
#define OVIX_ENC_UNKNOWN 0u /* 1 to 5: the text begins with that byte order mark */
#define OVIX_ENC_UTF8 1u
#define OVIX_ENC_UTF16LE 2u
#define OVIX_ENC_UTF16BE 3u
#define OVIX_ENC_UTF32LE 4u
#define OVIX_ENC_UTF32BE 5u
#define OVIX_ENC_UTF8_GUESSED 6u
#define OVIX_ENC_LATIN1_GUESSED 7u
#define OVIX_ENC_ASCII_GUESSED 8u

/* Compared for equality, not as bits. */
typedef uint32_t OvixCaseMode;
#define OVIX_CASE_LOWER 1u
#define OVIX_CASE_UPPER 2u
#define OVIX_CASE_TITLE 4u

/* The property word: bits 0-4 category, 5-7 case flags, 15-31 signed case delta. */
#define OVIX_PROP_CATEGORY_MASK 0x1Fu
#define OVIX_PROP_TITLE_ADJACENT 0x20u
#define OVIX_PROP_HAS_LOWER 0x40u
#define OVIX_PROP_HAS_UPPER 0x80u
/* Bit 8, beside PROP_HAS_UPPER alone: the titlecase form is the code point itself, not
 * its uppercase form. Unicode 11.0 brought the first such letters (Georgian Mkhedruli,
 * whose capitals Mtavruli are used for all-caps text only); in 10.0.0 the bit is 0. */
#define OVIX_PROP_TITLE_SELF 0x100u
#define OVIX_PROP_DELTA_SHIFT 15

#if !defined(OVIX_NO_SHORT_NAMES)
typedef OvixCodePoint CodePoint;
typedef OvixEncodingId EncodingId;
typedef OvixCaseMode CaseMode;
#define ENC_UNKNOWN OVIX_ENC_UNKNOWN
#define ENC_UTF8 OVIX_ENC_UTF8
#define ENC_UTF16LE OVIX_ENC_UTF16LE
#define ENC_UTF16BE OVIX_ENC_UTF16BE
#define ENC_UTF32LE OVIX_ENC_UTF32LE
#define ENC_UTF32BE OVIX_ENC_UTF32BE
#define ENC_UTF8_GUESSED OVIX_ENC_UTF8_GUESSED
#define ENC_LATIN1_GUESSED OVIX_ENC_LATIN1_GUESSED
#define ENC_ASCII_GUESSED OVIX_ENC_ASCII_GUESSED
#define CASE_LOWER OVIX_CASE_LOWER
#define CASE_UPPER OVIX_CASE_UPPER
#define CASE_TITLE OVIX_CASE_TITLE
#define PROP_CATEGORY_MASK OVIX_PROP_CATEGORY_MASK
#define PROP_TITLE_ADJACENT OVIX_PROP_TITLE_ADJACENT
#define PROP_HAS_LOWER OVIX_PROP_HAS_LOWER
#define PROP_HAS_UPPER OVIX_PROP_HAS_UPPER
#define PROP_TITLE_SELF OVIX_PROP_TITLE_SELF
#define PROP_DELTA_SHIFT OVIX_PROP_DELTA_SHIFT
#endif

/* General categories; a category mask has bit n for category n. The two-letter names
 * are the standard's, also as enumerators of the same values. */
enum OvixGeneralCategory {
    OVIX_CAT_Cn = 0,
    OVIX_CAT_Lu,
    OVIX_CAT_Ll,
    OVIX_CAT_Lt,
    OVIX_CAT_Lm,
    OVIX_CAT_Lo,
    OVIX_CAT_Mn,
    OVIX_CAT_Me,
    OVIX_CAT_Mc,
    OVIX_CAT_Nd,
    OVIX_CAT_Nl,
    OVIX_CAT_No,
    OVIX_CAT_Zs,
    OVIX_CAT_Zl,
    OVIX_CAT_Zp,
    OVIX_CAT_Cc,
    OVIX_CAT_Cf,
    OVIX_CAT_Co,
    OVIX_CAT_Cs,
    OVIX_CAT_Pc,
    OVIX_CAT_Pd,
    OVIX_CAT_Ps,
    OVIX_CAT_Pe,
    OVIX_CAT_Pi,
    OVIX_CAT_Pf,
    OVIX_CAT_Po,
    OVIX_CAT_Sm,
    OVIX_CAT_Sc,
    OVIX_CAT_Sk,
    OVIX_CAT_So
#if defined(OVIX_SHORT_CATEGORY_NAMES)
    , Cn = OVIX_CAT_Cn
    , Lu = OVIX_CAT_Lu
    , Ll = OVIX_CAT_Ll
    , Lt = OVIX_CAT_Lt
    , Lm = OVIX_CAT_Lm
    , Lo = OVIX_CAT_Lo
    , Mn = OVIX_CAT_Mn
    , Me = OVIX_CAT_Me
    , Mc = OVIX_CAT_Mc
    , Nd = OVIX_CAT_Nd
    , Nl = OVIX_CAT_Nl
    , No = OVIX_CAT_No
    , Zs = OVIX_CAT_Zs
    , Zl = OVIX_CAT_Zl
    , Zp = OVIX_CAT_Zp
    , Cc = OVIX_CAT_Cc
    , Cf = OVIX_CAT_Cf
    , Co = OVIX_CAT_Co
    , Cs = OVIX_CAT_Cs
    , Pc = OVIX_CAT_Pc
    , Pd = OVIX_CAT_Pd
    , Ps = OVIX_CAT_Ps
    , Pe = OVIX_CAT_Pe
    , Pi = OVIX_CAT_Pi
    , Pf = OVIX_CAT_Pf
    , Po = OVIX_CAT_Po
    , Sm = OVIX_CAT_Sm
    , Sc = OVIX_CAT_Sc
    , Sk = OVIX_CAT_Sk
    , So = OVIX_CAT_So
#endif
};

/* Decoder results that are errors (UTF8GetUTF16Char answers them as unsigned). */
#define OVIX_ERROR_RESYNC (-1)
#define OVIX_ERROR_DAMAGED (-2)
#define OVIX_ERROR_BAD_TRAIL (-3)

/* One code chart: a Unicode block or a stretch that belongs to no block. */
struct OvixCodeChartRecord {
    uint32_t first;
    uint32_t last; /* inclusive */
    const char* name;
};
/* OVIX_CODE_CHART_COUNT and OVIX_CODE_CHART_NAME_SIZE follow the Unicode release the
 * tables were built from (327 charts and 47 bytes for 10.0.0, the default). */
#include "ovix_unicode.h"

/* The map hook's record: the entry is called with the hook, a pointer to the
 * character's variable and the character's value in the message argument. */
#ifndef HOOK_RECORD_DEFINED
#define HOOK_RECORD_DEFINED
struct OvixMinNode {
    struct OvixMinNode* mln_Succ;
    struct OvixMinNode* mln_Pred;
};
struct OvixHook {
    struct OvixMinNode h_MinNode;
    uint32_t (*h_Entry)(struct OvixHook* hook, void* object, void* message);
    uint32_t (*h_SubEntry)(struct OvixHook* hook, void* object, void* message);
    void* h_Data;
};
#endif

/* The growable buffer's allocator stores the new block's address (or null) and
 * answers its capacity; the deallocator frees the block its argument points at. */
typedef uint32_t (*OvixBufferAllocator)(uint8_t** blockOut, uint32_t bytesNeeded);
typedef void (*OvixBufferDeallocator)(uint8_t** bufferVar, uint32_t capacity);
#if !defined(OVIX_NO_SHORT_NAMES)
typedef OvixBufferAllocator BufferAllocator;
typedef OvixBufferDeallocator BufferDeallocator;
#endif

struct OvixBufferRecord {
    uint8_t* buffer;
    uint32_t used;
    uint32_t capacity;
    uint8_t* cursor;
    OvixBufferAllocator allocator;
    OvixBufferDeallocator deallocator;
};

/* Results of the growable buffer operations. */
#define OVIX_BUFFER_OK 0u
#define OVIX_BUFFER_NO_MEMORY 103u
#define OVIX_BUFFER_NOT_FOUND 205u

#include "ovix_operations.h"

#if defined(OVIX_BUILDING_LIBRARY)
/* Inside the library each function of an interface is defined and called under a hidden
 * symbol of its own, ovix_own_NAME; the exported NAME only forwards to it
 * (exported_names.cpp). A program's function of the same name then takes the program's
 * calls, never the library's: neither its calls between its own functions nor those of
 * an interface's entries. */
#define OVIX_DECLARE_FUNCTION(tag, result, name, parameters, arguments) \
    __attribute__((visibility("hidden"))) result name parameters __asm__("ovix_own_" #name);
#else
#define OVIX_DECLARE_FUNCTION(tag, result, name, parameters, arguments) \
    OVIX_API result name parameters;
#endif
#define OVIX_DECLARE_OPERATION(slot, result, name, parameters, arguments) \
    OVIX_DECLARE_FUNCTION(OvixIFace, result, name, parameters, arguments)
OVIX_OPERATIONS(OVIX_DECLARE_OPERATION)
#undef OVIX_DECLARE_OPERATION

/* The strict check and repair of UTF-8 (ovix_wellformed_operations.h), exported by name
 * and not among the operations of the main interface. */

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

#include "ovix_wellformed_operations.h"
OVIX_WELLFORMED_OPERATIONS(OVIX_DECLARE_FUNCTION, OvixWellFormedIFace)
#undef OVIX_DECLARE_FUNCTION

/* Which library a program runs with, which may be newer than the header it was built
 * with: compare version and revision with OVIX_VERSION and OVIX_REVISION. Exported by
 * name only, like the functions above, and not among the operations of the interface. */
struct OvixVersionInfo {
    uint32_t version;     /* OVIX_VERSION of the library's own build */
    uint32_t revision;    /* OVIX_REVISION of the library's own build */
    const char* unicode;  /* the Unicode Character Database of its tables, "10.0.0";
                             OVIX_UNICODE_VERSION of the library's own build */
    const char* idString; /* "ovix.library 10.17 (20.04.2018) ..." */
};
/* The library's record; it lives as long as the library. */
OVIX_API const struct OvixVersionInfo* OvixVersion(void);
/* The id string behind the version tag "$VER: ", for the system's version command,
 * which searches the library's file for that tag. */
OVIX_API extern const char ovixVersionString[];

#ifdef __cplusplus
}
#endif

#endif
