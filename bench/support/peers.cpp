/*
 * Opens ICU converter pairs and iconv descriptors once and runs single whole-buffer conversions
 * through them. A name that cannot be opened ends the program through Require. Each conversion
 * starts by resetting the handle's state, so one handle can serve every benchmark iteration.
 */
#include "bench/support/peers.h"

#include <string>

#include "bench/support/check.h"

IcuConversion OpenIcuConversion(const char* from, const char* to) {
    UErrorCode status = U_ZERO_ERROR;
    // Both opens share one status. An ICU call made with a failed status returns at once, so the
    // single check below covers a failure of either open.
    IcuConversion conversion{ucnv_open(from, &status), nullptr};
    conversion.target = ucnv_open(to, &status);
    Require(U_SUCCESS(status), std::string("ICU cannot open the converters ") + from + " and " +
                                   to + ": " + u_errorName(status));
    return conversion;
}

void CloseIcuConversion(IcuConversion* conversion) {
    ucnv_close(conversion->source);
    ucnv_close(conversion->target);
    *conversion = IcuConversion{nullptr, nullptr};
}

size_t IcuConvert(const IcuConversion& conversion, const void* source, size_t bytes, void* dest,
                  size_t destBytes) {
    UErrorCode status = U_ZERO_ERROR;
    char* target = static_cast<char*>(dest);
    const char* input = static_cast<const char*>(source);
    // The target converter comes first. Here reset clears both converters and flush marks the end
    // of input. A null pivot lets ICU use its own buffer, and too little room ends in a failure
    // status.
    ucnv_convertEx(conversion.target, conversion.source, &target, target + destBytes, &input,
                   input + bytes, nullptr, nullptr, nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status)) {
        return kPeerError;
    }
    // The target pointer was advanced past the last byte written. Its distance from dest is the
    // output length.
    return static_cast<size_t>(target - static_cast<char*>(dest));
}

iconv_t OpenIconv(const char* from, const char* to) {
    iconv_t handle = iconv_open(to, from);
    Require(handle != reinterpret_cast<iconv_t>(-1),
            std::string("iconv cannot convert from ") + from + " to " + to);
    return handle;
}

size_t IconvConvert(iconv_t handle, const void* source, size_t bytes, void* dest,
                    size_t destBytes) {
    // A call with null input returns the descriptor to its initial shift state.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    // iconv's interface is not const-correct; it only reads the input.
    char* input = const_cast<char*>(static_cast<const char*>(source));
    char* output = static_cast<char*>(dest);
    size_t room = destBytes;
    // iconv answers -1 for input it refuses, for input cut short, or when room runs out. Otherwise
    // room has been lowered by the bytes written.
    if (iconv(handle, &input, &bytes, &output, &room) == static_cast<size_t>(-1)) {
        return kPeerError;
    }
    return destBytes - room;
}
