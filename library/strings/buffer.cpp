// Replacing bytes at a cursor in a growable buffer, with the default allocator pair.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/frame/library_base.h"
#include "library/frame/ovix.h"

namespace {

// The first system version with AllocVec/FreeVec; older ones have AllocMem/FreeMem only.
constexpr uint16_t kAllocVecVersion = 36;
// AllocMem's caller keeps the block size: it sits in a word in front of the block.
constexpr uint32_t kSizeWord = 4;

// n brought up to a multiple of 8; false when that does not fit in 32 bits.
bool RoundUp(uint64_t n, uint32_t* rounded) {
    uint64_t up = (n + 7) & ~uint64_t{7};
    if (up > UINT32_MAX) return false;
    *rounded = static_cast<uint32_t>(up);
    return true;
}

bool HasSystem() {
    return ovixExec != nullptr && ovixSysBase != nullptr;
}

bool HasAllocVec() {
    return ovixSysBase->LibNode.lib_Version >= kAllocVecVersion;
}

uint32_t DefaultAllocate(uint8_t** blockOut, uint32_t bytesNeeded) {
    *blockOut = nullptr;
    uint32_t size = 0;
    if (!HasSystem()) {
        // Linked directly, without the system: host memory under the same size rule.
        if (!RoundUp(bytesNeeded, &size)) return 0;
        *blockOut = static_cast<uint8_t*>(std::calloc(size, 1));
        return *blockOut != nullptr ? size : 0;
    }
    if (HasAllocVec()) {
        if (!RoundUp(bytesNeeded, &size)) return 0;
        *blockOut = static_cast<uint8_t*>(ovixExec->AllocVec(size, MEMF_CLEAR));
        return *blockOut != nullptr ? size : 0;
    }
    if (!RoundUp(uint64_t{bytesNeeded} + kSizeWord, &size)) return 0;
    auto* memory = static_cast<uint8_t*>(ovixExec->AllocMem(size, MEMF_PUBLIC | MEMF_CLEAR));
    if (memory == nullptr) return 0;
    std::memcpy(memory, &size, sizeof size);
    *blockOut = memory + kSizeWord;
    return size - kSizeWord;
}

void DefaultRelease(uint8_t** bufferVar, uint32_t /*capacity*/) {
    uint8_t* block = *bufferVar;
    if (block == nullptr) return;
    if (!HasSystem()) {
        std::free(block);
    } else if (HasAllocVec()) {
        ovixExec->FreeVec(block);
    } else {
        uint8_t* memory = block - kSizeWord;
        uint32_t size = 0;
        std::memcpy(&size, memory, sizeof size);
        ovixExec->FreeMem(memory, size);
    }
    *bufferVar = nullptr;
}

uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Replaces `replace` bytes at `offset` by `insert` bytes of `data` within the block. The
// data may lie in the block itself; what is inserted are the bytes it held before the
// call, wherever moving the tail has put them.
void ReplaceInPlace(uint8_t* block, uint32_t used, uint32_t offset, uint32_t replace,
                    uint32_t insert, const uint8_t* data) {
    uint8_t* cursor = block + offset;
    uint32_t behind = used - offset - replace;
    if (insert <= replace) {
        // Writing the insertion first overwrites only replaced bytes, which memmove has
        // read by then; the tail behind them is still where the data may point into it.
        if (data != nullptr) std::memmove(cursor, data, insert);
        if (behind != 0) std::memmove(cursor + insert, cursor + replace, behind);
        return;
    }
    uint32_t shift = insert - replace;
    if (behind != 0) std::memmove(cursor + insert, cursor + replace, behind);
    if (data == nullptr) return;
    // Data in front of the old tail stayed; data inside it moved up by `shift`.
    uintptr_t tailStart = Address(cursor + replace);
    uintptr_t tailEnd = Address(block + used);
    uintptr_t from = Address(data);
    uintptr_t to = from + insert;
    uintptr_t insideStart = from > tailStart ? from : tailStart;
    uintptr_t insideEnd = to < tailEnd ? to : tailEnd;
    if (insideStart >= insideEnd) {
        std::memmove(cursor, data, insert);
        return;
    }
    auto before = static_cast<uint32_t>(insideStart - from);
    auto inside = static_cast<uint32_t>(insideEnd - insideStart);
    std::memmove(cursor, data, before);
    std::memmove(cursor + before, data + before + shift, inside);
    // Bytes beyond the used data were never part of the text; copied from where they are.
    std::memmove(cursor + before + inside, data + before + inside, insert - before - inside);
}

}  // namespace

uint32_t BufferInsert(uint8_t** bufferVar, uint32_t* usedVar, uint32_t* capacityVar,
                      uint8_t** cursorVar, uint32_t replaceLength, uint32_t insertLength,
                      const uint8_t* insertData, BufferAllocator allocator,
                      BufferDeallocator deallocator) {
    if (bufferVar == nullptr || usedVar == nullptr || capacityVar == nullptr ||
        cursorVar == nullptr || *bufferVar == nullptr) {
        return OVIX_BUFFER_NOT_FOUND;
    }
    uint8_t* buffer = *bufferVar;
    uint32_t used = *usedVar;
    auto cursorAddress = reinterpret_cast<uintptr_t>(*cursorVar);
    auto bufferAddress = reinterpret_cast<uintptr_t>(buffer);
    if (cursorAddress < bufferAddress || cursorAddress - bufferAddress > used) {
        return OVIX_BUFFER_NOT_FOUND;
    }
    auto offset = static_cast<uint32_t>(cursorAddress - bufferAddress);
    // Replacing more than lies behind the cursor would move bytes from outside the data:
    // refused like a cursor outside it.
    if (replaceLength > used - offset) return OVIX_BUFFER_NOT_FOUND;
    uint64_t newUsed = uint64_t{used} - replaceLength + insertLength;
    if (newUsed > UINT32_MAX) return OVIX_BUFFER_NO_MEMORY;

    if (allocator == nullptr || deallocator == nullptr) {
        allocator = DefaultAllocate;
        deallocator = DefaultRelease;
    }
    uint8_t* block = buffer;
    uint32_t capacity = *capacityVar;
    if (newUsed > capacity) {
        block = nullptr;
        capacity = allocator(&block, static_cast<uint32_t>(newUsed));
        if (block == nullptr) return OVIX_BUFFER_NO_MEMORY;
        std::memcpy(block, buffer, used);
    }
    uint8_t* cursor = block + offset;
    if (block != buffer) {
        // The insert data is read from the old block, which still holds every byte.
        uint32_t behind = used - offset - replaceLength;
        if (behind != 0) std::memmove(cursor + insertLength, cursor + replaceLength, behind);
        if (insertData != nullptr) std::memcpy(cursor, insertData, insertLength);
    } else {
        ReplaceInPlace(block, used, offset, replaceLength, insertLength, insertData);
    }
    if (insertData != nullptr) cursor += insertLength;
    // The old block goes only now: the inserted data may have come from it.
    if (block != buffer) {
        deallocator(bufferVar, *capacityVar);
        *bufferVar = block;
        *capacityVar = capacity;
    }
    *cursorVar = cursor;
    *usedVar = static_cast<uint32_t>(newUsed);
    return OVIX_BUFFER_OK;
}

uint32_t BufferInsertRecord(uint32_t replaceLength, uint32_t insertLength,
                            const uint8_t* insertData, struct BufferRecord* record) {
    if (record == nullptr) return OVIX_BUFFER_NOT_FOUND;
    return BufferInsert(&record->buffer, &record->used, &record->capacity, &record->cursor,
                        replaceLength, insertLength, insertData, record->allocator,
                        record->deallocator);
}
