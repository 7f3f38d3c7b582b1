/* An ordinary C program that links ovix.library and calls operations by name, and that
 * declares the wellformed interface as a C program that opens the library does. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "library/frame/ovix.h"
#include "library/frame/ovix_wellformed_interface.h"

static int failures = 0;

static void Check(int condition, const char* what) {
    if (!condition) {
        printf("failed: %s\n", what);
        failures++;
    }
}

/* The strict check from C: an encoded surrogate is three subparts, and a character cut
 * between two pieces is whole again. */
static int StrictScanFromC(void) {
    struct UTF8Scan scan;
    char repaired[3 * (2 + 3)];
    uint64_t first = 0;
    size_t written;
    if (UTF8CountIllFormed("A\xED\xA0\x80", 4, &first) != 3 || first != 1) return 0;
    UTF8ScanBegin(&scan);
    written = UTF8ScanRepair(&scan, "A\xE2", 2, repaired);
    written += UTF8ScanRepair(&scan, "\x82\xAC", 2, repaired + written);
    written += UTF8ScanEnd(&scan, repaired + written);
    return written == 4 && memcmp(repaired, "A\xE2\x82\xAC", 4) == 0 && scan.illFormed == 0 &&
           scan.firstIllFormed == UINT64_MAX;
}

/* The interface's layout, made from the list of its functions, as C lays it out: the six
 * entries follow Clone in the order of the list. */
static int WellFormedLayoutInC(void) {
    const size_t clone = offsetof(struct OvixWellFormedIFace, Clone);
    const size_t entry = sizeof(void (*)(void));
    return offsetof(struct OvixWellFormedIFace, UTF8ScanBegin) == clone + entry &&
           offsetof(struct OvixWellFormedIFace, UTF8ScanEnd) == clone + 4 * entry &&
           offsetof(struct OvixWellFormedIFace, UTF8Repair) == clone + 6 * entry &&
           sizeof(struct OvixWellFormedIFace) == clone + 7 * entry;
}

int main(void) {
    const char text[] =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC";
    const char* next = NULL;
    char name[48];
    uint32_t first = 0, last = 0;
    char copy[16];

    Check(UTF8GetCodePoint(text + 2, text + 6, &next) == 0xFC && next == text + 4,
          "UTF8GetCodePoint");
    Check(UTF8StrLen(text) == 7, "UTF8StrLen");
    Check(CharToUpper(0xFC) == 0xDC, "CharToUpper");
    Check(IsOfCategory(0x20AC, 1u << Sc) == 1, "IsOfCategory");
    Check(GetCodeChart(0x20AC, &first, &last, name, sizeof name) == 74 && first == 0x20A0 &&
              last == 0x20CF && strcmp(name, "Currency Symbols") == 0,
          "GetCodeChart");
    Check(DetectEncoding(text, text + strlen(text)) == ENC_UTF8_GUESSED, "DetectEncoding");
    strcpy(copy,
           "gr\xC3\xBC\xC3\x9F"
           "e");
    Check(UTF8ToUpper(copy, 10, NULL) > 0 && strcmp(copy,
                                                    "GR\xC3\x9C\xC3\x9F"
                                                    "E") == 0,
          "UTF8ToUpper");
    Check(StrictScanFromC(), "UTF8Scan");
    Check(WellFormedLayoutInC(), "the wellformed interface's layout");
    return failures == 0 ? 0 : 1;
}
