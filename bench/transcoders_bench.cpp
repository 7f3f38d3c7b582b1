// The six buffer transcoders against ICU, iconv, utf8proc and a plain loop, on each
// script, on ASCII and (between the Unicode forms) on emoji. Rates are bytes of input
// per second.
#include <unicode/ustring.h>

#include "bench/support/check.h"
#include "bench/support/conversion.h"
#include "bench/support/corpora.h"
#include "bench/support/naive_codec.h"
#include "bench/support/peers.h"
#include "bench/support/register.h"
#include "library/frame/ovix.h"
#ifdef OVIX_BENCH_UTF8PROC
#include <utf8proc.h>
#endif

#include <algorithm>

namespace {

// Library results count bytes; a negative one is an error.
size_t FromResult(int32_t result) {
    // Maps a failing library result onto SIZE_MAX, the same value as kPeerError: -3 becomes
    // SIZE_MAX, and 120 stays 120.
    return result < 0 ? SIZE_MAX : static_cast<size_t>(result);
}

// ICU lengths count code units, so the result is scaled to bytes: 50 UTF-16 units with unitBytes 2
// give 100. A failed status, including too little room, gives SIZE_MAX.
size_t FromIcuLength(int32_t length, UErrorCode status, size_t unitBytes) {
    return U_FAILURE(status) ? SIZE_MAX : static_cast<size_t>(length) * unitBytes;
}

// Clamps a size to the library's 32-bit lengths, so 5,000,000,000 becomes 4,294,967,295.
uint32_t Cap(size_t n) {
    return static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));
}

// ICU's lengths are int32_t, so sizes are clamped to INT32_MAX.
int32_t IcuCap(size_t n) {
    return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}

// Holds one handle per direction. ICU has no UTF-16 pair because those directions call
// u_strFromUTF8 and u_strToUTF8 directly.
struct Peers {
    IcuConversion icuUTF8ToUTF32;
    IcuConversion icuUTF32ToUTF8;
    IcuConversion icuLatin1ToUTF8;
    IcuConversion icuUTF8ToLatin1;
    iconv_t utf8ToUTF16;
    iconv_t utf16ToUTF8;
    iconv_t utf8ToUTF32;
    iconv_t utf32ToUTF8;
    iconv_t latin1ToUTF8;
    iconv_t utf8ToLatin1;
};

// The braced values fill the fields in declaration order. Any name a library does not know ends
// the program.
Peers OpenPeers() {
    return Peers{OpenIcuConversion("UTF-8", "UTF-32LE"),   OpenIcuConversion("UTF-32LE", "UTF-8"),
                 OpenIcuConversion("ISO-8859-1", "UTF-8"), OpenIcuConversion("UTF-8", "ISO-8859-1"),
                 OpenIconv("UTF-8", "UTF-16LE"),           OpenIconv("UTF-16LE", "UTF-8"),
                 OpenIconv("UTF-8", "UTF-32LE"),           OpenIconv("UTF-32LE", "UTF-8"),
                 OpenIconv("ISO-8859-1", "UTF-8"),         OpenIconv("UTF-8", "ISO-8859-1")};
}

// The ICU conversions are passed by pointer so CloseIcuConversion can null the fields. The iconv
// handles are closed from copies, and their fields are left unchanged.
void ClosePeers(Peers* peers) {
    for (IcuConversion* conversion : {&peers->icuUTF8ToUTF32, &peers->icuUTF32ToUTF8,
                                      &peers->icuLatin1ToUTF8, &peers->icuUTF8ToLatin1}) {
        CloseIcuConversion(conversion);
    }
    for (iconv_t handle : {peers->utf8ToUTF16, peers->utf16ToUTF8, peers->utf8ToUTF32,
                           peers->utf32ToUTF8, peers->latin1ToUTF8, peers->utf8ToLatin1}) {
        iconv_close(handle);
    }
}

// Registers each implementation for one text. Input bytes and the expected UTF-16 bytes go to
// AddConversion, and all registrations share the buffer *out.
void AddUTF8ToUTF16(const BenchText& text, const Peers& peers, std::vector<uint8_t>* out) {
    const char* source = text.utf8.data();
    size_t bytes = text.utf8.size();
    // This lambda captures by reference and is only called within this function. The lambdas
    // passed to it capture by value, keeping raw pointers into text and the handles past this
    // call.
    auto add = [&](const char* implementation, Conversion convert) {
        AddConversion("UTF8ToUTF16", text.name, implementation, bytes, AsBytes(text.utf16), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        const char* stop;
        // room is in bytes but the destination counts 16-bit units, so 1000 bytes of room allow
        // 500 units.
        return FromResult(UTF8ToUTF16(source, Cap(bytes), reinterpret_cast<uint16_t*>(dest),
                                      Cap(room / 2), &stop));
    });
    add("ICU", [=](uint8_t* dest, size_t room) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(reinterpret_cast<UChar*>(dest), IcuCap(room / 2), &length, source,
                      IcuCap(bytes), &status);
        return FromIcuLength(length, status, 2);
    });
    // The handle is copied into a local so the [=] lambda captures the handle value rather than
    // the peers reference.
    iconv_t handle = peers.utf8ToUTF16;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, bytes, dest, room);
    });
    // This implementation ignores room. Its output must fit in the buffer that main sizes.
    add("naive", [=](uint8_t* dest, size_t) {
        size_t units = NaiveUTF8ToUTF16(source, bytes, reinterpret_cast<uint16_t*>(dest));
        return units == kNaiveError ? SIZE_MAX : units * 2;
    });
}

void AddUTF16ToUTF8(const BenchText& text, const Peers& peers, std::vector<uint8_t>* out) {
    const uint16_t* source = text.utf16.data();
    size_t units = text.utf16.size();
    auto add = [&](const char* implementation, Conversion convert) {
        // Throughput is counted in input bytes, which here is two per UTF-16 unit.
        AddConversion("UTF16ToUTF8", text.name, implementation, units * 2, AsBytes(text.utf8), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        const uint16_t* stop;
        return FromResult(
            UTF16ToUTF8(source, Cap(units), reinterpret_cast<char*>(dest), Cap(room), &stop));
    });
    add("ICU", [=](uint8_t* dest, size_t room) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(reinterpret_cast<char*>(dest), IcuCap(room), &length,
                    reinterpret_cast<const UChar*>(source), IcuCap(units), &status);
        return FromIcuLength(length, status, 1);
    });
    iconv_t handle = peers.utf16ToUTF8;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, units * 2, dest, room);
    });
    add("naive", [=](uint8_t* dest, size_t) {
        return NaiveUTF16ToUTF8(source, units, reinterpret_cast<char*>(dest));
    });
}

void AddUTF8ToUTF32(const BenchText& text, const Peers& peers, std::vector<uint8_t>* out) {
    const char* source = text.utf8.data();
    size_t bytes = text.utf8.size();
    auto add = [&](const char* implementation, Conversion convert) {
        AddConversion("UTF8ToUTF32", text.name, implementation, bytes, AsBytes(text.utf32), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        const char* stop;
        return FromResult(UTF8ToUTF32(source, Cap(bytes), reinterpret_cast<uint32_t*>(dest),
                                      Cap(room / 4), &stop));
    });
    // This copies the two converter pointers. The lambda uses the converters opened once in
    // OpenPeers.
    IcuConversion icu = peers.icuUTF8ToUTF32;
    add("ICU",
        [=](uint8_t* dest, size_t room) { return IcuConvert(icu, source, bytes, dest, room); });
    iconv_t handle = peers.utf8ToUTF32;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, bytes, dest, room);
    });
#ifdef OVIX_BENCH_UTF8PROC
    // This loop decodes one code point per utf8proc_iterate call, writing each into the next
    // 32-bit slot.
    add("utf8proc", [=](uint8_t* dest, size_t) {
        auto* values = reinterpret_cast<utf8proc_int32_t*>(dest);
        const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(source);
        size_t left = bytes;
        size_t count = 0;
        while (left > 0) {
            utf8proc_ssize_t used =
                utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(left), &values[count++]);
            // A negative length marks an invalid sequence. A zero length would stall the loop, so
            // it is also treated as an error.
            if (used <= 0) {
                return SIZE_MAX;
            }
            p += used;
            left -= static_cast<size_t>(used);
        }
        // Each decoded code point fills four bytes of output.
        return count * 4;
    });
#endif
    add("naive", [=](uint8_t* dest, size_t) {
        size_t count = NaiveUTF8ToUTF32(source, bytes, reinterpret_cast<uint32_t*>(dest));
        return count == kNaiveError ? SIZE_MAX : count * 4;
    });
}

void AddUTF32ToUTF8(const BenchText& text, const Peers& peers, std::vector<uint8_t>* out) {
    const uint32_t* source = text.utf32.data();
    size_t count = text.utf32.size();
    auto add = [&](const char* implementation, Conversion convert) {
        // Throughput is counted in input bytes, which here is four per UTF-32 value.
        AddConversion("UTF32ToUTF8", text.name, implementation, count * 4, AsBytes(text.utf8), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        const uint32_t* stop;
        return FromResult(
            UTF32ToUTF8(source, Cap(count), reinterpret_cast<char*>(dest), Cap(room), &stop));
    });
    IcuConversion icu = peers.icuUTF32ToUTF8;
    add("ICU",
        [=](uint8_t* dest, size_t room) { return IcuConvert(icu, source, count * 4, dest, room); });
    iconv_t handle = peers.utf32ToUTF8;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, count * 4, dest, room);
    });
#ifdef OVIX_BENCH_UTF8PROC
    add("utf8proc", [=](uint8_t* dest, size_t) {
        size_t written = 0;
        for (size_t i = 0; i < count; ++i) {
            // utf8proc_encode_char returns the number of bytes it wrote, so their sum is the
            // output length.
            written += static_cast<size_t>(
                utf8proc_encode_char(static_cast<utf8proc_int32_t>(source[i]), dest + written));
        }
        return written;
    });
#endif
    add("naive", [=](uint8_t* dest, size_t) {
        return NaiveUTF32ToUTF8(source, count, reinterpret_cast<char*>(dest));
    });
}

void AddLatin1ToUTF8(const Latin1Text& text, const Peers& peers, std::vector<uint8_t>* out) {
    const uint8_t* source = text.latin1.data();
    size_t bytes = text.latin1.size();
    auto add = [&](const char* implementation, Conversion convert) {
        AddConversion("Latin1ToUTF8", text.name, implementation, bytes, AsBytes(text.utf8), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        // No stop position is requested here, so nullptr is passed.
        return FromResult(
            Latin1ToUTF8(source, Cap(bytes), reinterpret_cast<char*>(dest), Cap(room), nullptr));
    });
    IcuConversion icu = peers.icuLatin1ToUTF8;
    add("ICU",
        [=](uint8_t* dest, size_t room) { return IcuConvert(icu, source, bytes, dest, room); });
    iconv_t handle = peers.latin1ToUTF8;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, bytes, dest, room);
    });
    add("naive", [=](uint8_t* dest, size_t) {
        return NaiveLatin1ToUTF8(source, bytes, reinterpret_cast<char*>(dest));
    });
}

void AddUTF8ToLatin1(const Latin1Text& text, const Peers& peers, std::vector<uint8_t>* out) {
    const char* source = text.utf8.data();
    size_t bytes = text.utf8.size();
    auto add = [&](const char* implementation, Conversion convert) {
        AddConversion("UTF8ToLatin1", text.name, implementation, bytes, AsBytes(text.latin1), out,
                      std::move(convert));
    };
    add("ovix", [=](uint8_t* dest, size_t room) {
        // The destination is raw bytes, one per Latin-1 character, so room passes through
        // unscaled.
        return FromResult(UTF8ToLatin1(source, Cap(bytes), dest, Cap(room), nullptr));
    });
    IcuConversion icu = peers.icuUTF8ToLatin1;
    add("ICU",
        [=](uint8_t* dest, size_t room) { return IcuConvert(icu, source, bytes, dest, room); });
    iconv_t handle = peers.utf8ToLatin1;
    add("iconv", [=](uint8_t* dest, size_t room) {
        return IconvConvert(handle, source, bytes, dest, room);
    });
    add("naive", [=](uint8_t* dest, size_t) { return NaiveUTF8ToLatin1(source, bytes, dest); });
}

}  // namespace

int main(int argc, char** argv) {
    // The texts stay alive until main returns. The registered lambdas point into them while
    // RunRegistered runs.
    std::vector<BenchText> texts = LoadBenchTexts();
    // Text of four-byte characters, which the decoders and encoders take otherwise.
    texts.push_back(EmojiText());
    // The Latin-1 texts are registered only for the two Latin-1 operations.
    std::vector<Latin1Text> latin1Texts = LoadLatin1Texts();
    size_t largest = 0;
    for (const BenchText& text : texts) {
        // This takes the largest input in bytes across each text's UTF-8 and UTF-16 forms. For
        // example, 300,000 UTF-8 bytes and 200,000 UTF-16 bytes give 400,000.
        largest = std::max({largest, text.utf8.size(), text.utf16.size() * 2});
    }
    for (const Latin1Text& text : latin1Texts) {
        largest = std::max(largest, text.latin1.size());
    }
    // Room for the longest output: four bytes for every byte or unit of input.
    std::vector<uint8_t> output(largest * 4 + 64);
    // Peers are opened after the texts load. A name that cannot be opened ends the program before
    // anything is registered.
    Peers peers = OpenPeers();
    // Each operation is registered for each text in turn. The names are
    // operation/text/implementation, and every conversion writes into the one shared output
    // buffer.
    for (auto* add : {AddUTF8ToUTF16, AddUTF16ToUTF8, AddUTF8ToUTF32, AddUTF32ToUTF8}) {
        for (const BenchText& text : texts) {
            add(text, peers, &output);
        }
    }
    for (auto* add : {AddLatin1ToUTF8, AddUTF8ToLatin1}) {
        for (const Latin1Text& text : latin1Texts) {
            add(text, peers, &output);
        }
    }
    // Every benchmark runs here, while the texts, the output buffer and the peer handles are still
    // open.
    int status = RunRegistered(argc, argv);
    // The handles are closed only after the run, because the registered lambdas use them.
    ClosePeers(&peers);
    return status;
}
