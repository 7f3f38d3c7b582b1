// Counting characters of UTF-8: UTF8StrLen (to the terminator) and UTF8CountBetween
// (between two pointers) against ICU's preflight, glibc's mbstowcs, utf8proc and a
// plain loop. Rates are bytes of input per second.
#include <unicode/ustring.h>

#include "bench/support/corpora.h"
#include "bench/support/counted.h"
#include "bench/support/naive_codec.h"
#include "library/frame/ovix.h"
#ifdef OVIX_BENCH_UTF8PROC
#include <utf8proc.h>
#endif

#include <clocale>
#include <cstdlib>

namespace {

// ICU counts UTF-16 units, which are characters as long as the text stays in the
// basic plane; the set-up check holds it to that.
int64_t IcuUnits(const char* source, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, source, length, &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status) ? units : -1;
}

#ifdef OVIX_BENCH_UTF8PROC
int64_t Utf8procCount(const char* source, size_t length) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(source);
    int64_t count = 0;
    while (length > 0) {
        utf8proc_int32_t cp;
        utf8proc_ssize_t used = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(length), &cp);
        if (used <= 0) {
            return -1;
        }
        p += used;
        length -= static_cast<size_t>(used);
        ++count;
    }
    return count;
}

// To the terminator, reading each character without a bound as UTF8StrLen does.
int64_t Utf8procCountTerminated(const char* s) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s);
    int64_t count = 0;
    for (;;) {
        utf8proc_int32_t cp;
        utf8proc_ssize_t used = utf8proc_iterate(p, -1, &cp);
        if (used <= 0) {
            return -1;
        }
        if (cp == 0) {
            return count;
        }
        p += used;
        ++count;
    }
}
#endif

void AddStrLen(const BenchText& text) {
    const char* s = text.utf8.c_str();
    size_t bytes = text.utf8.size();
    uint64_t expected = static_cast<uint64_t>(UTF8StrLen(s));
    auto add = [&](const char* implementation, auto body) {
        AddCounted("UTF8StrLen", text.name, implementation, bytes, expected, body);
    };
    add("ovix", [s] { return UTF8StrLen(s); });
    add("ICU", [s] { return IcuUnits(s, -1); });
    add("libc", [s] { return std::mbstowcs(nullptr, s, 0); });
#ifdef OVIX_BENCH_UTF8PROC
    add("utf8proc", [s] { return Utf8procCountTerminated(s); });
#endif
    add("naive", [s] { return NaiveUTF8StrLen(s); });
}

void AddCountBetween(const BenchText& text) {
    const char* start = text.utf8.data();
    const char* end = start + text.utf8.size();
    size_t bytes = text.utf8.size();
    uint64_t expected = UTF8CountBetween(start, end);
    auto add = [&](const char* implementation, auto body) {
        AddCounted("UTF8CountBetween", text.name, implementation, bytes, expected, body);
    };
    add("ovix", [start, end] { return UTF8CountBetween(start, end); });
    add("ICU", [start, bytes] { return IcuUnits(start, static_cast<int32_t>(bytes)); });
#ifdef OVIX_BENCH_UTF8PROC
    add("utf8proc", [start, bytes] { return Utf8procCount(start, bytes); });
#endif
    add("naive", [start, end] { return NaiveCountBetween(start, end); });
}

}  // namespace

int main(int argc, char** argv) {
    // mbstowcs counts characters of the locale's multibyte encoding.
    Require(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr, "the C.UTF-8 locale is missing");
    std::vector<BenchText> texts = LoadBenchTexts();
    for (const BenchText& text : texts) {
        AddStrLen(text);
    }
    for (const BenchText& text : texts) {
        AddCountBetween(text);
    }
    return RunRegistered(argc, argv);
}
