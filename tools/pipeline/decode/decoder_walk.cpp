#include "tools/pipeline/decode/decoder_walk.h"

#include "library/codec/utf8_bytes.h"

namespace {

// Bytes checked at once for damage before the walk skips them.
constexpr uint32_t kStretch = 4096;

}  // namespace

bool DecoderWalksThrough(struct OvixIFace* ovix, struct OvixWellFormedIFace* wellFormed,
                         const uint8_t* text, uint32_t length, uint64_t first) {
    const char* position = reinterpret_cast<const char*>(text) + first;
    const char* end = reinterpret_cast<const char*>(text) + length;
    while (position < end) {
        // At a byte that is no trail byte both readings stand between characters: a
        // stretch the strict reading finds whole is walked alike, and the walk goes on
        // where the stretch's first damage begins.
        if (!ovix::utf8::IsTrail(static_cast<uint8_t>(*position))) {
            const uint32_t size =
                end - position > kStretch ? kStretch : static_cast<uint32_t>(end - position);
            uint64_t damaged = UINT64_MAX;
            if (wellFormed->UTF8CountIllFormed(wellFormed, position, size, &damaged) == 0) {
                position += size;
                continue;
            }
            position += damaged;
        }
        CodePoint cp = 0;
        if (!DecoderStep(ovix, &position, &cp)) return false;
    }
    return true;
}
