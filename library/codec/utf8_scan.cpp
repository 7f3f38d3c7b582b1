// The exported strict check and repair of UTF-8. The state of a text fed in pieces lives
// in the caller's UTF8Scan; the walk is the validate kernels', at the active level.
#include "library/codec/utf8_bytes.h"
#include "library/frame/ovix.h"
#include "library/kernels/level.h"
#include "library/kernels/validate.h"

using ovix::kernels::ActiveKernelLevel;

namespace {

uint8_t* Out(char* dest) {
    return reinterpret_cast<uint8_t*>(dest);
}

// The whole-text forms begin their scan here rather than through the exported name, so
// that a program's function of that name cannot change them.
void Begin(UTF8Scan& scan) {
    scan = UTF8Scan{};
    scan.firstIllFormed = UINT64_MAX;
}

}  // namespace

void UTF8ScanBegin(struct UTF8Scan* scan) {
    if (scan != nullptr) Begin(*scan);
}

void UTF8ScanCheck(struct UTF8Scan* scan, const char* bytes, size_t length) {
    if (scan == nullptr) return;
    ovix::kernels::CheckUTF8Piece(ActiveKernelLevel(), *scan, ovix::utf8::Bytes(bytes), length);
}

size_t UTF8ScanRepair(struct UTF8Scan* scan, const char* bytes, size_t length, char* dest) {
    if (scan == nullptr || dest == nullptr) return 0;
    return ovix::kernels::RepairUTF8Piece(ActiveKernelLevel(), *scan, ovix::utf8::Bytes(bytes),
                                          length, Out(dest));
}

size_t UTF8ScanEnd(struct UTF8Scan* scan, char* dest) {
    if (scan == nullptr) return 0;
    return ovix::kernels::EndUTF8Scan(*scan, Out(dest));
}

uint64_t UTF8CountIllFormed(const char* text, size_t length, uint64_t* first) {
    UTF8Scan scan;
    Begin(scan);
    const uint8_t* bytes = ovix::utf8::Bytes(text);
    ovix::kernels::CheckUTF8Piece(ActiveKernelLevel(), scan, bytes, length);
    ovix::kernels::EndUTF8Scan(scan, nullptr);
    if (first != nullptr) *first = scan.firstIllFormed;
    return scan.illFormed;
}

size_t UTF8Repair(const char* text, size_t length, char* dest, struct UTF8Scan* scan) {
    UTF8Scan own;
    if (scan == nullptr) scan = &own;
    Begin(*scan);
    if (dest == nullptr) return 0;
    uint8_t* out = Out(dest);
    size_t written = ovix::kernels::RepairUTF8Piece(ActiveKernelLevel(), *scan,
                                                    ovix::utf8::Bytes(text), length, out);
    return written + ovix::kernels::EndUTF8Scan(*scan, out + written);
}
