// Whole-buffer conversion between Latin-1, UTF-8, UTF-16 and UTF-32 in machine order. The
// conversions themselves live with their block kernels; these entry points pick the
// level and turn the caller's hook record into the call the conversions make.
#include "library/frame/ovix.h"
#include "library/kernels/transcode.h"

namespace {

using ovix::kernels::ActiveKernelLevel;
using ovix::kernels::CharacterMap;

// The hook's result replaces the character, whatever it stored through the object.
uint32_t MapThroughHook(void* record, uint32_t value) {
    auto* hook = static_cast<struct Hook*>(record);
    uint32_t character = value;
    return hook->h_Entry(hook, &character, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

// A hook record without an entry function cannot be called: it maps nothing, as no
// hook does, rather than taking the caller down.
CharacterMap MapOf(struct Hook* hook) {
    if (hook == nullptr || hook->h_Entry == nullptr) return {nullptr, nullptr};
    return {&MapThroughHook, hook};
}

}  // namespace

int32_t Latin1ToUTF8(const uint8_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,
                     struct Hook* hook) {
    return ovix::kernels::Latin1ToUTF8At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                         MapOf(hook));
}

int32_t UTF8ToLatin1(const char* source, uint32_t sourceLength, uint8_t* dest, uint32_t destSize,
                     struct Hook* hook) {
    return ovix::kernels::UTF8ToLatin1At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                         MapOf(hook));
}

int32_t UTF16ToUTF8(const uint16_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,
                    const uint16_t** stopOut) {
    return ovix::kernels::UTF16ToUTF8At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                        stopOut);
}

int32_t UTF32ToUTF8(const uint32_t* source, uint32_t sourceLength, char* dest, uint32_t destSize,
                    const uint32_t** stopOut) {
    return ovix::kernels::UTF32ToUTF8At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                        stopOut);
}

int32_t UTF8ToUTF16(const char* source, uint32_t sourceLength, uint16_t* dest, uint32_t destSize,
                    const char** stopOut) {
    return ovix::kernels::UTF8ToUTF16At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                        stopOut);
}

int32_t UTF8ToUTF32(const char* source, uint32_t sourceLength, uint32_t* dest, uint32_t destSize,
                    const char** stopOut) {
    return ovix::kernels::UTF8ToUTF32At(ActiveKernelLevel(), source, sourceLength, dest, destSize,
                                        stopOut);
}
