/*
 * Passes one buffer through OpenSSL's EVP interface in a single call. Both public methods end in
 * run(), where the direction decides only the flag given to OpenSSL, the whole-blocks check and
 * some error texts. Arguments are checked first, then a context is set up, updated and finalised,
 * and no state outlives the call.
 */
#include "platform/cipher/aes_cipher.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace platform {

namespace {

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// The values are the ones EVP_CipherInit_ex takes as its last argument, so they must not be
// renumbered.
enum class Direction { Decrypt = 0, Encrypt = 1 };

Result<Bytes> run(ByteView input, std::string_view key, Direction direction) {
    // OpenSSL gets only a pointer to the key and reads 32 bytes from it, so a shorter string would
    // be read past its end.
    if (key.size() != AesCipher::kKeyBytes)
        return fail("the cipher key must be 32 bytes, not " + std::to_string(key.size()));
    // EVP counts bytes in an int; the margin of two blocks keeps the input plus its padding within
    // that range.
    if (input.size() > static_cast<std::size_t>(INT_MAX - 2 * AesCipher::kBlockBytes))
        return fail("the data is too large for the cipher");
    if (direction == Direction::Decrypt && (input.empty() || input.size() % AesCipher::kBlockBytes != 0))
        return fail("the cipher text is not a whole number of blocks (" + std::to_string(input.size()) +
                    " bytes); it is truncated or damaged");

    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return fail("cannot start the cipher");
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          nullptr, static_cast<int>(direction)) != 1)
        return fail("cannot start the cipher");
    // PKCS#7 is OpenSSL's default padding; said here because the formats depend on it.
    EVP_CIPHER_CTX_set_padding(context.get(), 1);

    // The extra block is room for padding. For 20 plain bytes this is 36: update writes 16, final
    // pads the last 4 bytes to another 16, and the resize below cuts the buffer to 32.
    Bytes output(input.size() + AesCipher::kBlockBytes);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return fail("the cipher failed");
    int last = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1)
        return fail(direction == Direction::Decrypt ? "the cipher text does not decipher: wrong key or damaged data"
                                                    : "the cipher failed");
    output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
    return output;
}

}  // namespace

Result<Bytes> AesCipher::encrypt(ByteView plain, std::string_view key) { return run(plain, key, Direction::Encrypt); }

Result<Bytes> AesCipher::decrypt(ByteView cipherText, std::string_view key) {
    return run(cipherText, key, Direction::Decrypt);
}

}  // namespace platform
