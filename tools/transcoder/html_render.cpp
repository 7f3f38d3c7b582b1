// HTML rendering, the rendering pass: after the measuring pass (html_measure.cpp) over
// the text for its average line width, one pass from the text into the storage area,
// which copies plain runs whole (html_plain_blocks.cpp) and acts on the bytes that
// html_rules.h lists.
//
// The rendering reads as if the text were rendered in place: at every step the bytes
// before the position are the text as rendered so far (they are, in the storage area)
// and the bytes from the position on are the rest of the text, followed by zeros. The
// few bytes that the library's decoder may look at are copied behind the rendered text
// before each step that asks the library, so that a damaged sequence reads exactly as
// it would in place, without moving the rest of the text at every replacement.
#include "tools/transcoder/html_render.h"

#include <array>
#include <cstring>

#include "library/codec/utf8_bytes.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_print.hpp"
#include "platform/exec/exec.h"
#include "tools/transcoder/html_plain_blocks.h"
#include "tools/transcoder/html_rules.h"

namespace {

using ovix::utf8::IsTrail;

constexpr uint32_t kDefaultTabWidth = 4;
constexpr uint32_t kLargestTabWidth = 24;
constexpr uint32_t kLargestLineLength = 999;
// Bytes behind the position that a decoder or the look at the next byte may read.
constexpr uint32_t kLookAhead = 8;
// Behind the storage area: room for the look-ahead copied behind the rendered text.
constexpr uint32_t kStorageSlack = 2 * kLookAhead;
// A tab with KEEPLAYOUT, the largest growth that one character can cause, becomes one
// of these for every two columns of its width.
constexpr char kKeptTab[] = "&nbsp; ";
constexpr uint32_t kKeptTabLength = sizeof kKeptTab - 1;

const char* Chars(const uint8_t* bytes) {
    return reinterpret_cast<const char*>(bytes);
}

// The first byte of the character before `position` in a text that begins at `start`.
// Before the text's first character there stands, in effect, a line end.
uint8_t FirstByteBefore(struct OvixIFace* ovix, const uint8_t* start, const uint8_t* position) {
    if (position <= start) return '\n';
    auto* before = reinterpret_cast<const uint8_t*>(ovix->UTF8MoveChars(ovix, Chars(position), -1));
    return before < start ? '\n' : *before;
}

bool IsBlank(uint8_t byte) {
    return byte == ' ' || byte == '\n';
}

// How a byte of the text is taken by the copying of plain runs: kOther is an ASCII
// character that a rule acts on, a trail byte, or a lead byte that may decode to one.
enum class ByteKind : uint8_t { kPlain, kSpace, kPlainLead, kOther };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<uint8_t>(byte);
        kinds[byte] = ovix::utf8::IsSingle(b) ? ByteKind::kPlain
                      : IsTrail(b)            ? ByteKind::kOther
                                              : ByteKind::kPlainLead;
    }
    for (uint8_t b : html_rules::kActedOnASCII) kinds[b] = ByteKind::kOther;
    for (uint8_t b : html_rules::kReadableLeads) kinds[b] = ByteKind::kOther;
    kinds[html_rules::kSpace] = ByteKind::kSpace;
    return kinds;
}();

class Renderer {
public:
    Renderer(struct OvixIFace* ovix, const uint8_t* text, uint32_t n, uint8_t* storage,
             uint32_t storageSize, uint32_t tabWidth, uint32_t averageLineLength,
             const HTMLOptions& options)
        : ovix_(ovix),
          source_(text),
          sourceEnd_(text + n),
          start_(storage),
          out_(storage),
          limit_(storageSize - kKeptTabLength * (tabWidth / 2)),
          tabWidth_(tabWidth),
          average_(averageLineLength),
          options_(options) {}

    HTMLRendering Render() {
        while (source_ < sourceEnd_ && End() < limit_) {
            if (!CopyPlainRun()) Step();
        }
        const bool complete = source_ == sourceEnd_ && End() <= limit_;
        // Whatever the limit left unrendered stays behind the rendered text as it was.
        std::memcpy(out_, source_, static_cast<size_t>(sourceEnd_ - source_));
        return Check(complete);
    }

private:
    // Where the end of the text would be if it were rendered in place.
    uint64_t End() const {
        return static_cast<uint64_t>(out_ - start_) + static_cast<uint64_t>(sourceEnd_ - source_);
    }
    uint64_t Position() const { return static_cast<uint64_t>(out_ - start_); }

    // Characters that every rule leaves as they are, taken many at a time: ASCII other
    // than the ones acted on, spaces after a character that is no blank, and characters
    // whose lead byte cannot be read as ASCII. False when the next one is not such. A
    // space after such a character copied here sees its lead byte, which is no blank;
    // after a character copied before, only an ASCII byte tells that for sure.
    bool CopyPlainRun() {
        const uint8_t* p = source_;
        const uint8_t before = out_ > start_ ? out_[-1] : '\n';
        bool spaceStays = before < 0x80 && !IsBlank(before);
        uint32_t characters = 0;
        bool plain = true;
        // Where blocks are next skimmed: once the run has begun, and again past a block
        // that held something to look at more closely.
        const uint8_t* skimFrom = source_ + 1;
        while (plain && p < sourceEnd_) {
            if (p >= skimFrom) {
                const PlainBlocks blocks = SkimPlainBlocks(p, sourceEnd_);
                p += blocks.bytes;
                characters += blocks.characters;
                // A block may end inside a character: the rest of it belongs to the run.
                if (blocks.bytes != 0 && p[-1] >= 0x80) {
                    while (p < sourceEnd_ && IsTrail(*p)) ++p;
                }
                spaceStays = p[-1] != ' ';
                skimFrom = p + 16;
                if (p >= sourceEnd_) break;
            }
            switch (kByteKinds[*p]) {
                case ByteKind::kPlain: {
                    const uint8_t* runStart = p;
                    do {
                        ++p;
                    } while (p < sourceEnd_ && kByteKinds[*p] == ByteKind::kPlain);
                    characters += static_cast<uint32_t>(p - runStart);
                    spaceStays = true;
                    continue;
                }
                case ByteKind::kSpace:
                    plain = spaceStays;
                    if (plain) ++p;
                    spaceStays = false;
                    break;
                case ByteKind::kPlainLead:
                    ++p;
                    while (p < sourceEnd_ && IsTrail(*p)) ++p;
                    spaceStays = true;
                    break;
                case ByteKind::kOther:
                    plain = false;
                    break;
            }
            if (plain) ++characters;
        }
        if (characters == 0) return false;
        size_t length = static_cast<size_t>(p - source_);
        std::memcpy(out_, source_, length);
        out_ += length;
        source_ = p;
        column_ += characters;
        return true;
    }

    // One character, read through the library as it stands in the text rendered so far.
    void Step() {
        Mirror();
        CodePoint c = ovix_->UTF8GetCodePoint(ovix_, Chars(out_), Chars(out_ + 4), nullptr);
        switch (c) {
            case '\t':
                column_ = NextTabStop(column_, tabWidth_);
                if (options_.keepLayout) {
                    Replace(nullptr, 0);
                    for (uint32_t copy = 0; copy < tabWidth_ / 2; ++copy) Append(kKeptTab);
                } else if (IsBlank(FirstByteBefore(ovix_, start_, out_))) {
                    Remove();
                } else {
                    Overwrite(' ');
                }
                break;
            case '\n':
                if (!options_.keepLayout && column_ > average_ && out_[1] != '\n') {
                    Overwrite(' ');
                } else {
                    Replace("<br>\n");
                }
                column_ = 0;
                break;
            case '\r':
                Remove();
                break;
            case ' ':
                if (!IsBlank(FirstByteBefore(ovix_, start_, out_))) {
                    Keep();
                } else if (options_.keepLayout) {
                    Replace("&nbsp;");
                } else {
                    Remove();
                }
                break;
            case '"':
                if (options_.htmlSpecial) {
                    quoteOpen_ = !quoteOpen_;
                    Replace(quoteOpen_ ? "<b>" : "</b>");
                } else {
                    Replace("&quot;");
                }
                break;
            default:
                if (const char* entity = html_rules::EntityOf(c)) {
                    Replace(entity);
                } else {
                    Pass();
                }
                break;
        }
        ++column_;
    }

    // The next bytes of the text, then zeros, behind the rendered text.
    void Mirror() {
        size_t rest = static_cast<size_t>(sourceEnd_ - source_);
        size_t copied = rest < kLookAhead ? rest : kLookAhead;
        std::memcpy(out_, source_, copied);
        std::memset(out_ + copied, 0, kLookAhead - copied);
    }

    // The bytes that splicing out one character at the position takes: a run of stray
    // trail bytes is counted by the character behind it, and nothing past the end.
    size_t SplicedBytes() const {
        const uint8_t* p = source_;
        if (!ovix_->UTF8IsCharStart(ovix_, Chars(p))) p = Next(p);
        if (p >= sourceEnd_) return 0;
        const uint8_t* next = Next(p);
        return static_cast<size_t>((next < sourceEnd_ ? next : sourceEnd_) - p);
    }

    const uint8_t* Next(const uint8_t* p) const {
        return reinterpret_cast<const uint8_t*>(ovix_->UTF8NextChar(ovix_, Chars(p)));
    }

    // The byte at the position stays (the look-ahead holds it) and is passed.
    void Keep() {
        ++out_;
        ++source_;
    }

    void Overwrite(uint8_t byte) {
        *out_++ = byte;
        ++source_;
    }

    void Replace(const char* text) { Replace(text, std::strlen(text)); }
    void Replace(const char* text, size_t length) {
        source_ += SplicedBytes();
        if (length > 0) std::memcpy(out_, text, length);
        out_ += length;
    }
    void Append(const char* text) {
        size_t length = std::strlen(text);
        std::memcpy(out_, text, length);
        out_ += length;
    }

    // A removal that would take nothing (stray trail bytes up to the end, read as a
    // blank) would leave the position where it is for ever: those bytes pass instead.
    void Remove() {
        size_t bytes = SplicedBytes();
        if (bytes == 0) {
            Pass();
            return;
        }
        source_ += bytes;
    }

    void Pass() {
        const uint8_t* next = Next(source_);
        if (next > sourceEnd_) next = sourceEnd_;
        size_t length = static_cast<size_t>(next - source_);
        std::memcpy(out_, source_, length);
        out_ += length;
        source_ = next;
    }

    // Where the rendering stands at its end, and what is wrong there; a text whose end
    // passed the limit is cut before it.
    HTMLRendering Check(bool complete) {
        HTMLRendering rendering{};
        rendering.complete = complete;
        rendering.position = Position();
        rendering.end = End();
        rendering.limit = limit_;
        uint64_t end = rendering.end;
        rendering.endPastLimit = end > limit_;
        if (rendering.endPastLimit) end = limit_ - 1;
        rendering.positionPastEnd = rendering.position > end;
        rendering.positionPastLimit = rendering.position > limit_;
        std::memset(start_ + end, 0, kTrailingZeros);
        rendering.length = static_cast<uint32_t>(end);
        return rendering;
    }

    struct OvixIFace* ovix_;
    const uint8_t* source_;
    const uint8_t* sourceEnd_;
    uint8_t* start_;
    uint8_t* out_;
    uint32_t limit_;
    uint32_t tabWidth_;
    uint32_t average_;
    const HTMLOptions& options_;
    uint32_t column_ = 0;
    bool quoteOpen_ = false;
};

// The internal errors that a rendering ended with, each followed by a pause to read it.
// Addresses are offsets from the start of the storage area.
void ReportInternalErrors(const HTMLRendering& rendering, uint32_t storageSize, int32_t pause) {
    if (rendering.endPastLimit) {
        Printf(
            "Internal error - Storage size too small! curr = 0x%08lX, stop = 0x%08lX, "
            "limit = 0x%08lX\n",
            rendering.position, rendering.end, storageSize);
        Delay(pause);
    }
    // The text is rendered from a copy of its own, so its end never falls below the
    // start of the area.
    if (rendering.positionPastEnd) {
        Printf(
            "Internal error - Overflow of storage! contents 0x%08lx, curr 0x%08lx, stop "
            "0x%08lx, limit 0x%08lx\n",
            0, rendering.position, rendering.length, rendering.limit);
        Delay(pause);
    }
    if (rendering.positionPastLimit) {
        Printf("Internal error - Code Points not with storage area!\n");
        Delay(pause);
    }
}

}  // namespace

uint32_t NextTabStop(uint32_t column, uint32_t tabWidth) {
    return column == 0 ? tabWidth : (column + tabWidth - 1) & (0u - tabWidth);
}

uint32_t TabWidth(const int32_t* tab) {
    if (tab == nullptr) return kDefaultTabWidth;
    uint32_t width = (static_cast<uint32_t>(*tab) + 1) & ~1u;
    return width == 0 || width > kLargestTabWidth ? kDefaultTabWidth : width;
}

uint32_t MinLineLength(const int32_t* lineLength) {
    if (lineLength == nullptr) return kDefaultLineLength;
    uint32_t length = static_cast<uint32_t>(*lineLength);
    return length == 0 || length > kLargestLineLength ? kDefaultLineLength : length;
}

uint64_t StorageSize(uint32_t n) {
    return (6 * (uint64_t{n} + 1) + 1023) / 1024 * 1024;
}

TextBuffer AllocateStorage(uint64_t storageSize) {
    if (storageSize > UINT32_MAX) return TextBuffer{};
    return AllocateText(storageSize + kStorageSlack);
}

HTMLRendering RenderHTML(struct OvixIFace* ovix, const uint8_t* text, uint32_t n, uint8_t* storage,
                         uint32_t storageSize, uint32_t tabWidth, uint32_t averageLineLength,
                         const HTMLOptions& options) {
    Renderer renderer(ovix, text, n, storage, storageSize, tabWidth, averageLineLength, options);
    return renderer.Render();
}

StageAnswer ConvertToHTML(struct OvixIFace* ovix, const uint8_t* text, uint32_t n,
                          uint8_t* storage, uint32_t storageSize, const HTMLOptions& options) {
    uint32_t tabWidth = TabWidth(options.tab);
    if (options.verbose) Printf("Tab interpreted as amount of %ld spaces.\n", tabWidth);
    uint32_t average =
        AverageLineLength(ovix, text, n, tabWidth, MinLineLength(options.lineLength));
    if (options.verbose) Printf("Average line length in source file: %lu columns.\n", average);
    const HTMLRendering rendering =
        RenderHTML(ovix, text, n, storage, storageSize, tabWidth, average, options);
    ReportInternalErrors(rendering, storageSize, options.errorPause);
    const Status status = rendering.length == 0 ? Status::kConversionFailed
                          : rendering.complete  ? Status::kEnded
                                                : Status::kRefused;
    return Answer(status, n, rendering.length);
}
