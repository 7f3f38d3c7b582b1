/*
 * Reads an Encoding Standard index file into a 128-entry table, one entry for each byte from 0x80
 * to 0xFF. Each data line gives a decimal pointer and a hexadecimal code point. Bytes the file
 * never names keep kNoCodePoint. A malformed line, an out-of-range or non-ascending pointer, or a
 * file with no mapping stops the run through Fail.
 */
#include "tools/tablegen/iso/encoding_index.h"

#include <string_view>
#include <vector>

#include "tools/tablegen/support/data_lines.h"

namespace {

// At most three decimal digits, so the value stays under 1000 and cannot overflow. The caller
// rejects anything above 127.
bool ParsePointer(std::string_view text, uint32_t& pointer) {
    if (text.empty() || text.size() > 3) return false;
    pointer = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        pointer = pointer * 10 + static_cast<uint32_t>(c - '0');
    }
    return true;
}

}  // namespace

SingleByteIndex ReadSingleByteIndex(const std::string& path) {
    SingleByteIndex index;
    // Skipped pointers keep this value, which BuildIsoPartTable turns into kIsoUndefined.
    index.fill(kNoCodePoint);
    const std::vector<std::string> lines = ReadLines(path);
    // Starting at -1 lets pointer 0 pass the ascending check. The int64_t holds both -1 and any
    // uint32_t pointer.
    int64_t previous = -1;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string at = At(path, n + 1);
        const std::string_view line = Trim(lines[n]);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> fields = Split(line, '\t');
        uint32_t pointer;
        uint32_t codePoint;
        if (fields.size() < 2 || !ParsePointer(fields[0], pointer) ||
            !fields[1].starts_with("0x") || !ParseCodePoint(fields[1].substr(2), codePoint)) {
            Fail(at + "expected \"pointer<tab>0xCODEPOINT\"");
        }
        // For example, pointer 128 would be byte 0x80 + 128 = 0x100.
        if (pointer >= index.size()) {
            Fail(at + "pointer " + std::to_string(pointer) + " lies beyond byte 0xFF");
        }
        // The check is strict, so a repeated pointer fails as well.
        if (pointer <= previous) {
            Fail(at + "pointer " + std::to_string(pointer) + " does not follow the one before it");
        }
        previous = pointer;
        index[pointer] = codePoint;
    }
    // Still -1 means the file held only comments and blank lines.
    if (previous < 0) Fail(path + " maps no byte");
    return index;
}
