/* The functions of the "wellformed" interface in entry order: the strict check and repair
 * of UTF-8. The decoders among the 64 operations accept overlong forms and encoded
 * surrogates; these functions hold text to the standard's rule instead: shortest forms
 * only, no surrogates D800-DFFF, nothing above U+10FFFF, no byte C0, C1 or F5-FF. Damage
 * is counted, and replaced, by maximal ill-formed subparts: the longest run of bytes from
 * a start that could still begin a well-formed character, or else one byte. They have no
 * slot and no register call; a program links them by name or reaches them through the
 * interface. The one list from which their C prototypes, the interface, its entries and
 * the exported names are made.
 *
 * OVIX_FUNCTION(tag, result type, name, (parameters), (arguments))
 *
 * `tag` is passed through as the list is given it: the tag of the interface's
 * structure where one is made, and anything where none is. Every function has a
 * parameter at least: an entry puts `self` in front of them.
 *
 * Included by ovix.h after struct UTF8Scan, which most of them take. */
#ifndef OVIX_WELLFORMED_OPERATIONS_H
#define OVIX_WELLFORMED_OPERATIONS_H

#define OVIX_WELLFORMED_OPERATIONS(OVIX_FUNCTION, tag)                                          \
    OVIX_FUNCTION(tag, void, UTF8ScanBegin, (struct UTF8Scan * scan), (scan))                   \
    /* Checks the next piece. */                                                                \
    OVIX_FUNCTION(tag, void, UTF8ScanCheck,                                                     \
                  (struct UTF8Scan * scan, const char* bytes, size_t length),                   \
                  (scan, bytes, length))                                                        \
    /* Copies the next piece to dest with every maximal ill-formed subpart replaced by */       \
    /* U+FFFD (EF BF BD); answers the bytes written. dest needs 3 * (length + 3) bytes. */      \
    OVIX_FUNCTION(tag, size_t, UTF8ScanRepair,                                                  \
                  (struct UTF8Scan * scan, const char* bytes, size_t length, char* dest),       \
                  (scan, bytes, length, dest))                                                  \
    /* Ends the text: a character the last piece cut is ill-formed. For a repair, writes */     \
    /* its U+FFFD to dest (room for 3 bytes) and answers the bytes written; dest may be */      \
    /* null for a check. */                                                                     \
    OVIX_FUNCTION(tag, size_t, UTF8ScanEnd, (struct UTF8Scan * scan, char* dest), (scan, dest)) \
    /* The whole text at once: the number of maximal ill-formed subparts, and in *first */      \
    /* (may be null) the offset of the first, UINT64_MAX when there is none. */                 \
    OVIX_FUNCTION(tag, uint64_t, UTF8CountIllFormed,                                            \
                  (const char* text, size_t length, uint64_t* first), (text, length, first))    \
    /* The whole text at once, repaired into dest (3 * length bytes suffice); answers the */    \
    /* bytes written, the count and first offset as above through *scan (may be null). */       \
    OVIX_FUNCTION(tag, size_t, UTF8Repair,                                                      \
                  (const char* text, size_t length, char* dest, struct UTF8Scan* scan),         \
                  (text, length, dest, scan))

#endif
