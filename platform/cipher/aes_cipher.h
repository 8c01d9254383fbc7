#pragma once

#include <string_view>

#include "platform/core/result.h"
#include "platform/files/bytes.h"

namespace platform {

// AES-256 in ECB mode with PKCS#7 padding, the whole input in one call. The key is the UTF-8
// bytes of a string, which must come to exactly 32 bytes.
//
// ECB is what the program's stored formats (the shader bundle, the pixel blocks of artwork
// files) were written with; it hides contents from a casual look but reveals repeated blocks
// and authenticates nothing, so it must not be used for anything new.
class AesCipher {
public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kBlockBytes = 16;

    // The cipher text is the input padded to the next multiple of 16 (always 1 to 16 bytes more).
    static Result<Bytes> encrypt(ByteView plain, std::string_view key);
    // Fails on a wrong key length, a cipher text that is empty or not whole blocks, and on
    // padding that does not check out (the usual sign of a wrong key or damaged data).
    static Result<Bytes> decrypt(ByteView cipherText, std::string_view key);
};

}  // namespace platform
