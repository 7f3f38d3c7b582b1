/* ovix from C as an outside program uses it: the library linked, the operations called
 * by name. Detects the encoding of a buffer and converts it to UTF-8, walks its code
 * points, compares without case, converts case in place and matches a pattern. Each
 * step checks its answer; the exit status is the number of wrong answers. */
#include <ovix/ovix.h>
#include <stdio.h>
#include <string.h>

/* Prints an answer's check and counts it when it is wrong. */
static void Check(int* failures, int holds, const char* what) {
    printf("%-44s %s\n", what, holds ? "ok" : "WRONG");
    if (!holds) (*failures)++;
}

int main(void) {
    /* "Grüße" as a file in UTF-16 big-endian with its byte order mark. */
    static const unsigned char file[] = {0xFE, 0xFF, 0, 'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e'};
    static const CodePoint expected[] = {'G', 'r', 0xFC, 0xDF, 'e'};
    uint16_t units[8];
    char text[32];
    char upper[32];
    EncodingId encoding;
    uint32_t mark;
    uint32_t count;
    int32_t length;
    const char* p;
    const char* end;
    size_t walked = 0;
    int walkedRight = 1;
    int failures = 0;

    /* Detect, drop the mark, bring the units into this machine's order, convert. */
    encoding = DetectEncoding(file, file + sizeof file);
    Check(&failures, encoding == ENC_UTF16BE, "detected as UTF-16 BE with a mark");
    mark = BOMLength(encoding);
    count = (uint32_t)(sizeof file - mark) / 2;
    memcpy(units, file + mark, sizeof file - mark);
    SwapByteOrder(units, units + count, encoding);
    length = UTF16ToUTF8(units, count, text, sizeof text - 1, NULL);
    Check(&failures, length == 7, "converted to 7 bytes of UTF-8");
    if (length < 0) return failures;
    text[length] = '\0';
    Check(&failures,
          strcmp(text,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e") == 0,
          "the UTF-8 text is \"Grüße\"");
    Check(&failures, UTF8StrLen(text) == 5, "5 characters");

    /* Walk the code points; the decoder never reads past the end it is given. */
    end = text + length;
    for (p = text; p < end;) {
        const char* next = p;
        CodePoint cp = UTF8GetCodePoint(p, end, &next);
        if (cp < 0 || next <= p) break;
        printf("U+%04X ", (unsigned)cp);
        if (walked >= sizeof expected / sizeof expected[0] || expected[walked] != cp)
            walkedRight = 0;
        walked++;
        p = next;
    }
    printf("\n");
    Check(&failures, walkedRight && walked == 5, "code points G r ü ß e");

    /* Without case, character by character: ß has no one-letter capital. */
    Check(&failures,
          UTF8StrICmp(text,
                      "gR\xC3\x9C\xC3\x9F"
                      "E") == 0,
          "\"Grüße\" equals \"gRÜßE\" without case");
    Check(&failures, UTF8StrICmp(text, "GR\xC3\x9CSSE") != 0, "\"Grüße\" differs from \"GRÜSSE\"");

    /* In place; the third argument is the last byte the text may grow into. */
    strcpy(upper, text);
    Check(
        &failures,
        UTF8ToUpper(upper, UINT32_MAX, upper + sizeof upper - 1) >= 0 && strcmp(upper,
                                                                                "GR\xC3\x9C\xC3\x9F"
                                                                                "E") == 0,
        "upper case in place is \"GRÜßE\"");

    /* A pattern describes a beginning of the text; the answer is where the match ends,
     * the terminator when it took all of it. */
    Check(&failures,
          UTF8MatchPattern(text,
                           "gr?\xC3\x9F"
                           "e",
                           1) == end,
          "\"gr?ße\" matches all of it");
    Check(&failures, UTF8MatchPattern(text, "#?\xC3\x9F", 0) == end - 1,
          "\"#?ß\" matches up to the e");
    Check(&failures, UTF8MatchPattern(text, "GROSSE", 1) == NULL, "\"GROSSE\" does not match");

    printf(failures == 0 ? "all as expected\n" : "%d wrong answers\n", failures);
    return failures;
}
