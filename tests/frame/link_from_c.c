/* An ordinary C program that links ovix.library and calls operations by name. */
#include <stdio.h>
#include <string.h>

#include "library/frame/ovix.h"

static int failures = 0;

static void Check(int condition, const char* what) {
    if (!condition) {
        printf("failed: %s\n", what);
        failures++;
    }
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
    return failures == 0 ? 0 : 1;
}
