// String operations on each script and on ASCII: case conversion against ICU's UTF-8
// case mapping (title case against the plain loop alone: ICU finds words by its break
// rules, and its answers differ), comparison (with case on every script, without case on ASCII) and
// search against glibc (on ASCII, where its functions mean the same), columns against
// utf8proc's categories, and pattern matching against fnmatch. Every peer also
// meets a plain one-character-at-a-time loop. Rates are bytes of input per second.
#include <fnmatch.h>
#include <strings.h>
#include <unicode/ucasemap.h>

#include "bench/support/check.h"
#include "bench/support/conversion.h"
#include "bench/support/corpora.h"
#include "bench/support/counted.h"
#include "bench/support/naive_strings.h"
#include "bench/support/register.h"
#include "library/frame/ovix.h"
#ifdef OVIX_BENCH_UTF8PROC
#include <utf8proc.h>
#endif

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

struct CaseOperation {
    const char* name;
    int32_t (*ovix)(char* s, uint32_t maxChars, char* bufEnd);
    // Null where the peer means something else by the operation.
    int32_t (*icu)(const UCaseMap* map, char* dest, int32_t destCapacity, const char* src,
                   int32_t srcLength, UErrorCode* status);
    CodePoint (*perCharacter)(CodePoint cp);  // for the utf8proc loop
    size_t (*naive)(const char* source, size_t length, char* dest);
};

// The text as the library converts it in place; the peers must write the same.
std::string OursConverted(const CaseOperation& operation, const std::string& text) {
    std::vector<char> work(text.begin(), text.end());
    work.resize(text.size() * 2 + 1, '\0');
    int32_t result = operation.ovix(work.data(), UINT32_MAX, &work.back());
    Require(result >= 0, std::string(operation.name) + " failed on a corpus");
    return std::string(work.data());
}

// Texts for case conversion, as strings that follow each other in one buffer, each
// ended by a zero. The conversion in place takes time that grows with the square of
// a string's length, so the whole 8 MB texts are taken line by line, and a 64 KiB
// piece of each shows the cost of one long string.
struct Strings {
    std::string name;
    std::string buffer;
    std::vector<size_t> starts;
};

std::vector<Strings> CaseInputs(const std::vector<BenchText>& texts) {
    std::vector<Strings> inputs;
    for (const BenchText& text : texts) {
        Strings lines{text.name + " lines", text.utf8, {}};
        for (size_t at = 0; at < lines.buffer.size();) {
            lines.starts.push_back(at);
            at = std::min(lines.buffer.find('\n', at), lines.buffer.size());
            lines.buffer[at++] = '\0';
        }
        lines.buffer.resize(lines.buffer.size() + 1, '\0');
        inputs.push_back(lines);
    }
    for (const BenchText& text : texts) {
        const char* piece = text.utf8.c_str();
        const char* end = UTF8SkipTrailBytes(piece + (size_t{64} << 10));
        inputs.push_back(Strings{text.name + " 64K", std::string(piece, end) + '\0', {0}});
    }
    return inputs;
}

// Every string converted and written one after the other, each with its zero.
std::string OursConverted(const CaseOperation& operation, const Strings& input) {
    std::string converted;
    for (size_t start : input.starts) {
        converted += OursConverted(operation, std::string(&input.buffer[start]));
        converted += '\0';
    }
    return converted;
}

template <typename Convert>
size_t EachString(const Strings& input, uint8_t* dest, size_t destBytes, Convert convert) {
    size_t written = 0;
    for (size_t start : input.starts) {
        const char* source = &input.buffer[start];
        size_t length = convert(source, std::strlen(source), dest + written, destBytes - written);
        if (length == SIZE_MAX || length >= destBytes - written) {
            return SIZE_MAX;
        }
        written += length;
        dest[written++] = 0;
    }
    return written;
}

void AddCaseConversion(const CaseOperation& operation, const Strings* input,
                       const UCaseMap* caseMap, std::deque<std::string>* keep,
                       std::vector<uint8_t>* output) {
    const std::string& expected = keep->emplace_back(OursConverted(operation, *input));
    size_t bytes = input->buffer.size();

    // In place, in a copy that is restored before each round. No string needs to grow.
    char* work = reinterpret_cast<char*>(output->data());
    const char* source = input->buffer.data();
    auto ovix = operation.ovix;
    auto inPlace = [=] {
        int32_t last = 0;
        for (size_t start : input->starts) {
            last = std::min(last, ovix(work + start, UINT32_MAX, nullptr));
        }
        return last;
    };
    RequireConversion(BenchName(operation.name, input->name, "ovix"), AsBytes(expected), output,
                      [=](uint8_t* dest, size_t) {
                          std::vector<char> copy(source, source + bytes);
                          for (size_t start : input->starts) {
                              if (ovix(copy.data() + start, UINT32_MAX, nullptr) < 0) {
                                  return SIZE_MAX;
                              }
                          }
                          size_t written = 0;
                          for (size_t start : input->starts) {
                              size_t length = std::strlen(copy.data() + start) + 1;
                              std::memcpy(dest + written, copy.data() + start, length);
                              written += length;
                          }
                          return written;
                      });
    // The copy goes in pieces: one copy of megabytes is made with stores that bypass the
    // caches, and the conversion would then read its text from memory where the peers
    // read theirs from the cache.
    AddInPlace(
        operation.name, input->name, "ovix", static_cast<int64_t>(bytes),
        [=] {
            constexpr size_t kPiece = size_t{16} << 10;
            for (size_t at = 0; at < bytes; at += kPiece) {
                std::memcpy(work + at, source + at, std::min(kPiece, bytes - at));
            }
        },
        inPlace);

    auto icu = operation.icu;
    if (icu != nullptr) {
        AddConversion(
            operation.name, input->name, "ICU", bytes, AsBytes(expected), output,
            [=](uint8_t* dest, size_t destBytes) {
                return EachString(*input, dest, destBytes,
                                  [=](const char* s, size_t length, uint8_t* to, size_t room) {
                                      UErrorCode status = U_ZERO_ERROR;
                                      int32_t written = icu(caseMap, reinterpret_cast<char*>(to),
                                                            static_cast<int32_t>(room), s,
                                                            static_cast<int32_t>(length), &status);
                                      return U_FAILURE(status) ? SIZE_MAX
                                                               : static_cast<size_t>(written);
                                  });
            });
    }
#ifdef OVIX_BENCH_UTF8PROC
    auto map = operation.perCharacter;
    if (map != nullptr) {
        AddConversion(
            operation.name, input->name, "utf8proc", bytes, AsBytes(expected), output,
            [=](uint8_t* dest, size_t destBytes) {
                return EachString(*input, dest, destBytes,
                                  [=](const char* s, size_t length, uint8_t* to, size_t) {
                                      const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s);
                                      size_t written = 0;
                                      while (length > 0) {
                                          utf8proc_int32_t cp;
                                          utf8proc_ssize_t used = utf8proc_iterate(
                                              p, static_cast<utf8proc_ssize_t>(length), &cp);
                                          if (used <= 0) {
                                              return SIZE_MAX;
                                          }
                                          p += used;
                                          length -= static_cast<size_t>(used);
                                          written += static_cast<size_t>(
                                              utf8proc_encode_char(map(cp), to + written));
                                      }
                                      return written;
                                  });
            });
    }
#endif
    auto naive = operation.naive;
    AddConversion(operation.name, input->name, "naive", bytes, AsBytes(expected), output,
                  [=](uint8_t* dest, size_t destBytes) {
                      return EachString(*input, dest, destBytes,
                                        [=](const char* s, size_t length, uint8_t* to, size_t) {
                                            return naive(s, length, reinterpret_cast<char*>(to));
                                        });
                  });
}

// Each character through CharToUpper: what the comparison without case compares.
std::string Uppercase(const std::string& text) {
    std::string upper(text.size() * 2, '\0');
    upper.resize(NaiveToUpper(text.data(), text.size(), upper.data()));
    return upper;
}

// Compares the text with its uppercase form: equal without case, so every character
// is compared.
void AddStrICmp(const BenchText& text, std::deque<std::string>* keep) {
    const char* a = text.utf8.c_str();
    const char* b = keep->emplace_back(Uppercase(text.utf8)).c_str();
    size_t bytes = text.utf8.size();
    auto add = [&](const char* implementation, auto body) {
        AddCounted("UTF8StrICmp", text.name, implementation, bytes, 0, body);
    };
    add("ovix", [a, b] { return UTF8StrICmp(a, b); });
    if (IsAscii(text.utf8)) {
        add("libc", [a, b] { return strcasecmp(a, b); });
    }
    add("naive", [a, b] { return NaiveStrICmp(a, b); });
}

// Compares the text with a copy of itself: equal, so every character is compared.
void AddStrCmp(const BenchText& text, std::deque<std::string>* keep) {
    const char* a = text.utf8.c_str();
    const char* b = keep->emplace_back(text.utf8).c_str();
    size_t bytes = text.utf8.size();
    auto add = [&](const char* implementation, auto body) {
        AddCounted("UTF8StrCmp", text.name, implementation, bytes, 0, body);
    };
    add("ovix", [a, b] { return UTF8StrCmp(a, b); });
    add("libc", [a, b] { return std::strcmp(a, b); });
}

// The whole text: columns are counted up to its terminator.
void AddColumns(const BenchText& text) {
    const char* s = text.utf8.c_str();
    uint64_t expected = static_cast<uint64_t>(UTF8Columns(s, nullptr));
    auto add = [&](const char* implementation, auto body) {
        AddCounted("UTF8Columns", text.name, implementation, text.utf8.size(), expected, body);
    };
    add("ovix", [s] { return UTF8Columns(s, nullptr); });
#ifdef OVIX_BENCH_UTF8PROC
    add("utf8proc", [s] {
        const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s);
        size_t columns = 0;
        utf8proc_int32_t cp;
        for (utf8proc_ssize_t used; *p != 0 && (used = utf8proc_iterate(p, -1, &cp)) > 0;
             p += used) {
            columns += utf8proc_category(cp) != UTF8PROC_CATEGORY_MN;
        }
        return columns;
    });
#endif
    add("naive", [s] { return NaiveColumns(s); });
}

// The needle is the text's first characters with a byte the corpora never hold in the
// middle, so that it is found only where it was appended: at the haystack's end, after
// many false starts.
void AddStrStr(const BenchText& text, bool ignoreCase, std::deque<std::string>* keep) {
    const char* cut = UTF8MoveChars(text.utf8.c_str(), 6);
    const char* tail = UTF8MoveChars(cut, 3);
    std::string needle = std::string(text.utf8.c_str(), cut) + "~" + std::string(cut, tail);
    Require(text.utf8.find('~') == std::string::npos, "a corpus holds the byte ~");
    const std::string& haystack = keep->emplace_back(text.utf8 + needle);
    if (ignoreCase) {
        needle = Uppercase(needle);
    }
    const char* n = keep->emplace_back(needle).c_str();
    const char* h = haystack.c_str();
    const char* end = h + haystack.size();
    uint64_t expected = text.utf8.size();
    const char* operation = ignoreCase ? "UTF8StrStr-nocase" : "UTF8StrStr";
    auto add = [&](const char* implementation, auto find) {
        AddCounted(operation, text.name, implementation, haystack.size(), expected,
                   [h, find] { return static_cast<size_t>(find() - h); });
    };
    uint32_t icase = ignoreCase ? 1 : 0;
    add("ovix", [n, h, end, icase] { return UTF8StrStr(n, h, end, icase); });
    if (!ignoreCase) {
        add("libc", [n, h] { return std::strstr(h, n); });
    } else if (IsAscii(text.utf8)) {
        add("libc", [n, h] { return strcasestr(h, n); });
    }
    add("naive", [n, h, end, ignoreCase] { return NaiveStrStr(n, h, end, ignoreCase); });
}

// File names in one buffer, each ended by a zero, and the patterns that select some.
struct NameList {
    std::string buffer;
    std::vector<const char*> names;
};

NameList MakeNames(bool mixedCase) {
    static const char* const kWords[] = {"report", "notes",  "image", "Draft",  "main",
                                         "budget", "kernel", "zebra", "Letter", "index"};
    static const char* const kExtensions[] = {"txt", "md", "png", "cpp", "TXT"};
    NameList list;
    for (int i = 0; i < 50000; ++i) {
        std::string name = std::string(kWords[i % 10]) + "-" + std::to_string(1000 + i % 9000) +
                           "." + kExtensions[(i / 10) % (mixedCase ? 5 : 4)];
        list.buffer += name;
        list.buffer += '\0';
    }
    for (size_t at = 0; at < list.buffer.size(); at += std::strlen(&list.buffer[at]) + 1) {
        list.names.push_back(&list.buffer[at]);
    }
    return list;
}

bool WholeMatch(const char* name, const char* pattern, uint32_t nocase) {
    const char* end = UTF8MatchPattern(name, pattern, nocase);
    return end != nullptr && *end == 0;
}

void AddPattern(const NameList& list, const char* pattern, bool nocase) {
    const std::vector<const char*>* names = &list.names;
    uint32_t ovixCase = nocase ? 1 : 0;
    int flags = nocase ? FNM_CASEFOLD : 0;
    uint64_t expected = 0;
    for (const char* name : list.names) {
        bool ours = WholeMatch(name, pattern, ovixCase);
        Require(
            ours == (fnmatch(pattern, name, flags) == 0),
            std::string("UTF8MatchPattern and fnmatch disagree on ") + pattern + " and " + name);
        expected += ours;
    }
    std::string input = std::string(pattern) + (nocase ? " nocase" : "");
    auto add = [&](const char* implementation, auto matches) {
        AddCounted("UTF8MatchPattern", input, implementation, list.buffer.size(), expected,
                   [names, matches] {
                       size_t count = 0;
                       for (const char* name : *names) {
                           count += matches(name);
                       }
                       return count;
                   });
    };
    add("ovix",
        [pattern, ovixCase](const char* name) { return WholeMatch(name, pattern, ovixCase); });
    add("libc", [pattern, flags](const char* name) { return fnmatch(pattern, name, flags) == 0; });
    add("naive", [pattern, nocase](const char* name) { return NaiveGlob(pattern, name, nocase); });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<BenchText> texts = LoadBenchTexts();
    size_t largest = 0;
    for (const BenchText& text : texts) {
        largest = std::max(largest, text.utf8.size());
    }
    // Case conversion may lengthen a text; three bytes for one is more than any needs.
    std::vector<uint8_t> output(largest * 3 + 64);
    std::deque<std::string> keep;
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* caseMap = ucasemap_open("", 0, &status);
    Require(U_SUCCESS(status), "ICU cannot open a case map for the root locale");
#ifdef OVIX_BENCH_UTF8PROC
    CodePoint (*upper)(CodePoint) = utf8proc_toupper;
    CodePoint (*lower)(CodePoint) = utf8proc_tolower;
#else
    CodePoint (*upper)(CodePoint) = nullptr;
    CodePoint (*lower)(CodePoint) = nullptr;
#endif
    const CaseOperation caseOperations[] = {
        {"UTF8ToUpper", UTF8ToUpper, ucasemap_utf8ToUpper, upper, NaiveToUpper},
        {"UTF8ToLower", UTF8ToLower, ucasemap_utf8ToLower, lower, NaiveToLower},
        {"UTF8ToTitle", UTF8ToTitle, nullptr, nullptr, NaiveToTitle}};
    std::vector<Strings> caseInputs = CaseInputs(texts);
    for (const CaseOperation& operation : caseOperations) {
        for (const Strings& input : caseInputs) {
            AddCaseConversion(operation, &input, caseMap, &keep, &output);
        }
    }
    for (const BenchText& text : texts) {
        AddStrCmp(text, &keep);
    }
    for (const BenchText& text : texts) {
        AddStrICmp(text, &keep);
    }
    for (const BenchText& text : texts) {
        AddColumns(text);
    }
    for (bool ignoreCase : {false, true}) {
        for (const BenchText& text : texts) {
            AddStrStr(text, ignoreCase, &keep);
        }
    }
    NameList names = MakeNames(false);
    NameList mixedNames = MakeNames(true);
    for (const char* pattern : {"*.txt", "report-????.txt", "[a-m]*.md"}) {
        AddPattern(names, pattern, false);
    }
    AddPattern(mixedNames, "*.txt", true);
    int result = RunRegistered(argc, argv);
    ucasemap_close(caseMap);
    return result;
}
