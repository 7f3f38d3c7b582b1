// Comparing ASCII byte for byte: the plain loops, and the entry points.
#include "library/kernels/compare.h"

namespace ovix::kernels {

namespace {

// Zero ends a string and 0x80 upward is not ASCII; both stop the loops below.
bool UsableByte(uint8_t c) {
    return c != 0 && c < 0x80;
}

// Only a's byte is range-tested: a byte of b equal to a usable one is usable too.
size_t SamePlain(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n < limit && UsableByte(a[n]) && a[n] == b[n]) ++n;
    return n;
}

// Folding maps only A-Z onto a-z, so 'Q' against 'q' goes on, and a usable a still implies a
// usable b.
size_t SameFoldedPlain(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n < limit && UsableByte(a[n]) && FoldAsciiLetter(a[n]) == FoldAsciiLetter(b[n])) ++n;
    return n;
}

// Bytes of 0x80-0xFF count here; a zero in b alone stops the loop by inequality.
size_t SameBytesPlain(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n < limit && a[n] != 0 && a[n] == b[n]) ++n;
    return n;
}

// With a null end, only the terminator and limit stop the run.
size_t AsciiRunPlain(const uint8_t* p, const uint8_t* end, size_t limit) {
    size_t n = 0;
    while (n < limit && (end == nullptr || p + n < end) && UsableByte(p[n])) ++n;
    return n;
}

}  // namespace

const CompareKernels KernelTables<CompareKernels>::plain = {
    .same = SamePlain,
    .sameFolded = SameFoldedPlain,
    .sameBytes = SameBytesPlain,
    .asciiRun = AsciiRunPlain,
};

size_t SameAsciiPrefix(KernelLevel level, const uint8_t* a, const uint8_t* b, size_t limit,
                       bool fold) {
    const CompareKernels& kernels = KernelsFor<CompareKernels>(level);
    // level picks the table and fold picks its entry.
    return fold ? kernels.sameFolded(a, b, limit) : kernels.same(a, b, limit);
}

size_t SameBytePrefix(KernelLevel level, const uint8_t* a, const uint8_t* b, size_t limit) {
    return KernelsFor<CompareKernels>(level).sameBytes(a, b, limit);
}

size_t AsciiRun(KernelLevel level, const uint8_t* p, const uint8_t* end, size_t limit) {
    return KernelsFor<CompareKernels>(level).asciiRun(p, end, limit);
}

}  // namespace ovix::kernels
