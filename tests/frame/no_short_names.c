/* A C program with names of its own that ovix.h also offers in their short spelling: with
 * OVIX_NO_SHORT_NAMES the header leaves those out, and the program reaches everything
 * through the prefixed names. Compiling is half the test: a short name left in clashes. */
#define OVIX_NO_SHORT_NAMES

#include <stdio.h>
#include <string.h>

enum { No, Yes };
struct Hook {
    int x;
};
struct MinNode {
    int y;
};
typedef int CodePoint;
typedef int EncodingId;
typedef int CaseMode;
struct BufferRecord {
    char z;
};
struct CodeChartRecord {
    char w;
};
enum GeneralCategory { Lu = 100, Sc = 101 };
static const int ENC_UTF8 = -1;
static const int CASE_UPPER = -2;

#include "library/frame/ovix.h"

static int failures = 0;

static void Check(int condition, const char* what) {
    if (!condition) {
        printf("failed: %s\n", what);
        failures++;
    }
}

static uint32_t Doubled(struct OvixHook* hook, void* object, void* message) {
    (void)hook;
    (void)object;
    return (uint32_t)(uintptr_t)message == 0xE9 ? 0xC9 : (uint32_t)(uintptr_t)message;
}

int main(void) {
    const char text[] = "\xC3\xA9\xE2\x82\xAC";
    const char* next = NULL;
    struct OvixHook hook = {{NULL, NULL}, Doubled, NULL, NULL};
    struct Hook own = {Yes};
    char out[8];
    OvixCodePoint cp = UTF8GetCodePoint(text, text + 5, &next);
    OvixEncodingId encoding = DetectEncoding(text, text + 5);
    OvixCaseMode mode = OVIX_CASE_UPPER;
    enum OvixGeneralCategory currency = OVIX_CAT_Sc;

    Check(cp == 0xE9 && next == text + 2, "UTF8GetCodePoint");
    Check(encoding == OVIX_ENC_UTF8_GUESSED, "DetectEncoding");
    Check(CharConvertCase(cp, mode) == 0xC9, "CharConvertCase");
    Check(IsOfCategory(0x20AC, 1u << currency) == 1, "IsOfCategory");
    Check(Latin1ToUTF8((const uint8_t*)"\xE9", 1, out, sizeof out, &hook) == 2 &&
              memcmp(out, "\xC3\x89", 2) == 0,
          "Latin1ToUTF8 with the hook");
    /* The program's own names are untouched. */
    Check(own.x == 1 && No == 0 && Lu == 100 && Sc == 101 && ENC_UTF8 == -1 && CASE_UPPER == -2,
          "own names");
    return failures == 0 ? 0 : 1;
}
