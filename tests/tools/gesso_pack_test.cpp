/*
 * Runs the packing tool as a separate process on files made for each test, then reads its output
 * back with the platform's own package reader, so writer and reader are checked against each
 * other. One test packs the same folder plain and enciphered and takes the plain package as the
 * measure for the deciphered one. The other gives the tool input it must turn down and checks the
 * exit code and that no output file appears.
 */
#include <gtest/gtest.h>

#include "platform/cipher/aes_cipher.h"
#include "platform/files/file_system.h"
#include "platform/resources/asset_package.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using testing_support::runProgram;
using testing_support::TempDir;

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// With no key the raw bytes go straight to the package reader, which is how a test shows that an
// enciphered file does not pass as a package. Each failing step hands its message on for the
// assertion to print.
platform::Result<platform::AssetPackage> readPackage(const std::string& path, const char* key = nullptr) {
    auto bytes = platform::readFile(path);
    if (!bytes) return platform::fail(bytes.message());
    if (!key) return platform::AssetPackage::read(*bytes);
    auto plain = platform::AesCipher::decrypt(*bytes, key);
    if (!plain) return platform::fail(plain.message());
    return platform::AssetPackage::read(*plain);
}

}  // namespace

TEST(GessoPack, PacksAFolderPlainAndEnciphered) {
    TempDir dir;
    ASSERT_TRUE(platform::createFolder(dir.file("in/shaders")));
    testing_support::writeFileBytes(dir.path() / "in/shaders/fill.glsl", "#version 450 core\n");
    testing_support::writeFileBytes(dir.path() / "in/kernels.comp", "#pragma kernel Draw_\n");
    testing_support::writeFileBytes(dir.path() / "in/notes.txt", "hello");

    auto plain = runProgram(GESSO_PACK_TOOL, {"--folder", dir.file("in"), "--output", dir.file("plain.pak")});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    auto package = readPackage(dir.file("plain.pak"));
    ASSERT_TRUE(package) << package.message();
    // Entry names keep the subfolder and lose the extension, which picks the kind:
    // "shaders/fill.glsl" is the text "shaders/fill", "kernels.comp" a compute program.
    EXPECT_TRUE(package->contains("shaders/fill", platform::AssetKind::Text));
    EXPECT_TRUE(package->contains("kernels", platform::AssetKind::ComputeProgram));
    auto notes = package->text("notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(std::string(notes->begin(), notes->end()), "hello");

    auto ciphered =
        runProgram(GESSO_PACK_TOOL,
                   {"--folder", dir.file("in"), "--output", dir.file("ciphered.pak"), "--key-env", "GESSO_TEST_KEY"},
                   60, {std::string("GESSO_TEST_KEY=") + kKey});
    ASSERT_EQ(ciphered.exitCode, 0) << ciphered.output;
    // Failing without the key shows that the key option took effect.
    EXPECT_FALSE(readPackage(dir.file("ciphered.pak")));
    auto deciphered = readPackage(dir.file("ciphered.pak"), kKey);
    ASSERT_TRUE(deciphered) << deciphered.message();
    EXPECT_EQ(deciphered->entries().size(), package->entries().size());
}

TEST(GessoPack, RefusesWhatItCannotPack) {
    TempDir dir;
    auto missingFolder = runProgram(GESSO_PACK_TOOL, {"--folder", dir.file("nowhere"), "--output", dir.file("x.pak")});
    EXPECT_NE(missingFolder.exitCode, 0);
    EXPECT_FALSE(platform::fileExists(dir.file("x.pak")));
    // This folder exists, so the unset variable is the only reason to refuse.
    auto noKey = runProgram(GESSO_PACK_TOOL, {"--folder", dir.path().string(), "--output", dir.file("y.pak"),
                                              "--key-env", "GESSO_TEST_KEY_UNSET"});
    EXPECT_NE(noKey.exitCode, 0);
    EXPECT_FALSE(platform::fileExists(dir.file("y.pak")));
}
