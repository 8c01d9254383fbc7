#include "platform/cipher/aes_cipher.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

Bytes fromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

const std::string kKey = "0123456789abcdefghijklmnopqrstuv";

TEST(AesCipher, MatchesTheNistAes256Vector) {
    // FIPS-197 appendix C.3: the key bytes 00..1f, which happen not to be printable, so the key
    // string is built from them byte by byte.
    std::string key;
    for (int i = 0; i < 32; ++i) key.push_back(static_cast<char>(i));
    Result<Bytes> cipherText = AesCipher::encrypt(fromHex("00112233445566778899aabbccddeeff"), key);
    ASSERT_TRUE(cipherText.ok());
    ASSERT_EQ(cipherText->size(), 32u);  // a whole block of padding follows a whole block of data
    EXPECT_EQ(Bytes(cipherText->begin(), cipherText->begin() + 16), fromHex("8ea2b7ca516745bfeafc49904b496089"));
    // ECB enciphers the padding block 16 x 0x10 on its own.
    Result<Bytes> padding = AesCipher::encrypt(Bytes(), key);
    ASSERT_TRUE(padding.ok());
    EXPECT_EQ(Bytes(cipherText->begin() + 16, cipherText->end()), *padding);

    Result<Bytes> plain = AesCipher::decrypt(*cipherText, key);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, fromHex("00112233445566778899aabbccddeeff"));
}

TEST(AesCipher, PadsToTheNextBlockAndRoundTrips) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 40000u}) {
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
        Result<Bytes> cipherText = AesCipher::encrypt(plain, kKey);
        ASSERT_TRUE(cipherText.ok());
        EXPECT_EQ(cipherText->size(), (length / 16 + 1) * 16) << length;
        Result<Bytes> back = AesCipher::decrypt(*cipherText, kKey);
        ASSERT_TRUE(back.ok()) << length;
        EXPECT_EQ(*back, plain);
    }
}

TEST(AesCipher, BadKeysAndDamagedCipherTextsFailCleanly) {
    Bytes plain = bytesOf("a painting's pixels");
    Bytes cipherText = *AesCipher::encrypt(plain, kKey);

    EXPECT_FALSE(AesCipher::encrypt(plain, "short").ok());
    EXPECT_FALSE(AesCipher::encrypt(plain, kKey + "x").ok());
    EXPECT_FALSE(AesCipher::decrypt(cipherText, kKey.substr(0, 31)).ok());

    Bytes truncated(cipherText.begin(), cipherText.end() - 1);
    EXPECT_FALSE(AesCipher::decrypt(truncated, kKey).ok());
    EXPECT_FALSE(AesCipher::decrypt(Bytes{}, kKey).ok());

    // A last block that deciphers to a bad padding byte: found with another key or damaged data.
    Bytes lastBlockDamaged = cipherText;
    lastBlockDamaged.back() ^= 0x01;
    EXPECT_FALSE(AesCipher::decrypt(lastBlockDamaged, kKey).ok());
    // Plain bytes that end in 0x00 are not valid padding.
    std::string key = kKey;
    Bytes zeroBlock = *AesCipher::encrypt(Bytes(16, 0), key);
    zeroBlock.resize(16);  // drop the padding block: the last byte is now 0x00
    EXPECT_FALSE(AesCipher::decrypt(zeroBlock, key).ok());
}

}  // namespace
}  // namespace platform
