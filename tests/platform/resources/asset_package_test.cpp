/*
 * Checks that a package written to bytes reads back entry by entry and that damaged bytes are
 * refused. samplePackage builds one package that the round-trip and damage tests share; the damage
 * tests change single header or table fields by offset and, where needed, recompute the checksum
 * so that the read gets past it. The last test covers what add, material and
 * MaterialDescription::parse refuse. The offsets used here follow the binary layout, so a change
 * of the format has to be carried into them.
 */
#include "platform/resources/asset_package.h"

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"

namespace platform {
namespace {

// Bitwise CRC-32 in its reflected form: it starts from all ones, takes the low bit first and
// inverts the result. It is computed here without the package code, so the resealed checksums also
// test that code's own.
std::uint32_t crc32Of(ByteView bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Writes the value low byte first: 1000 (0x3e8) becomes e8 03 00 00. The four bytes must already
// exist, since nothing here grows the buffer.
void putU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rewrites the checksum, as a hostile package would, so the checks behind it are reached.
void reseal(Bytes& bytes) { putU32(bytes, 16, crc32Of(ByteView(bytes).subspan(20))); }

AssetPackage samplePackage() {
    AssetPackage package;
    Image preview(2, 2);
    // One marked byte, so the test can tell that this image's pixels came back and not just an
    // image of the right size.
    preview.at(1, 1)[1] = 99;
    EXPECT_TRUE(package.add("draw0", AssetKind::Text, bytesOf(R"({"size":200})")).ok());
    // The same name as the text entry above is accepted because names have to be unique within a
    // kind, not across kinds.
    EXPECT_TRUE(package.add("draw0", AssetKind::Image, *encodePng(preview)).ok());
    EXPECT_TRUE(package.add("paint_program", AssetKind::Text, bytesOf("#version 450\n")).ok());
    EXPECT_TRUE(package
                    .add("test", AssetKind::Material,
                         bytesOf(R"({"program":"paint_program","floats":{"_X":0.5},"ints":{"m_type":2},
                                        "colors":{"_Color":[1,1,1,0]},"textures":{"_tex":"draw0"}})"))
                    .ok());
    EXPECT_TRUE(package.add("NewComputeShader", AssetKind::ComputeProgram, bytesOf("void main() {}")).ok());
    // An entry without data is valid and must be told apart from a missing one when read.
    EXPECT_TRUE(package.add("empty", AssetKind::Text, Bytes{}).ok());
    return package;
}

TEST(AssetPackage, ReadsBackEveryEntryItWrote) {
    Result<Bytes> bytes = samplePackage().write();
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(textOf(ByteView(*bytes).first(8)), "GESSOPAK");

    Result<AssetPackage> package = AssetPackage::read(*bytes);
    ASSERT_TRUE(package.ok()) << package.message();
    ASSERT_EQ(package->entries().size(), 6u);
    EXPECT_EQ(textOf(*package->text("draw0")), R"({"size":200})");
    EXPECT_EQ(package->image("draw0")->at(1, 1)[1], 99);
    EXPECT_EQ(*package->computeProgram("NewComputeShader"), "void main() {}");
    EXPECT_TRUE(package->text("empty")->empty());
    // Names come in the order they were added, not sorted, and the image called draw0 is not
    // repeated here.
    EXPECT_EQ(package->names(AssetKind::Text), (std::vector<std::string>{"draw0", "paint_program", "empty"}));

    Result<MaterialDescription> material = package->material("test");
    ASSERT_TRUE(material.ok()) << material.message();
    EXPECT_EQ(material->program, "paint_program");
    ASSERT_EQ(material->properties.size(), 4u);
    EXPECT_EQ(std::get<float>(material->find("_X")->value), 0.5f);
    EXPECT_EQ(std::get<int>(material->find("m_type")->value), 2);
    EXPECT_EQ(std::get<Color>(material->find("_Color")->value), (Color{1, 1, 1, 0}));
    EXPECT_EQ(std::get<MaterialTexture>(material->find("_tex")->value).imageName, "draw0");
    // The description's own text form reads back the same.
    Result<MaterialDescription> again = MaterialDescription::parse(material->toJson());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->toJson(), material->toJson());

    EXPECT_FALSE(package->text("missing").ok());
    // The name exists, but as text, so a lookup has to match the kind too.
    EXPECT_FALSE(package->image("paint_program").ok());
}

TEST(AssetPackage, EveryTruncationFailsCleanly) {
    Bytes bytes = *samplePackage().write();
    // Tries each length from 0 to one byte short of the whole, so a cut inside the header, the
    // table, the names or the data must be noticed.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(AssetPackage::read(ByteView(bytes).first(length)).ok()) << length;
}

TEST(AssetPackage, HostileHeadersAndTablesFailCleanly) {
    // The header has the magic at 0, the version at 8, the entry count at 12 and the checksum at
    // 16, which covers the bytes from 20 on. The records take 20 bytes each, so with six entries
    // the table ends at 24 + 120 = 144.
    const Bytes good = *samplePackage().write();
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        // False leaves the stored checksum stale, so the checksum itself must catch the damage;
        // true lets the later checks see the bad field.
        bool reseal;
    };
    // Entry 0's record starts at 24: kind, name offset, name length, data offset, data length.
    for (const Case& c : {Case{"damaged byte", 200, 0x41, false}, Case{"version", 8, 2, true},
                          Case{"huge count", 12, 0xffffffffu, true}, Case{"count past the end", 12, 1000, true},
                          Case{"unknown kind", 24, 9, true}, Case{"name inside the table", 28, 24, true},
                          Case{"empty name", 32, 0, true}, Case{"name length", 32, 0xfffffff0u, true},
                          Case{"data offset", 36, 0xfffffff0u, true}, Case{"data length", 40, 0xffffffffu, true}}) {
        Bytes bytes = good;
        // XOR is certain to change the byte, whereas storing a fixed value might write what was
        // already there.
        if (c.offset == 200)
            bytes[200] ^= 0x41;
        else
            putU32(bytes, c.offset, c.value);
        if (c.reseal) reseal(bytes);
        EXPECT_FALSE(AssetPackage::read(bytes).ok()) << c.what;
    }
    Bytes magic = good;
    // The magic lies before the range the checksum covers, so no reseal is needed.
    magic[0] = 'X';
    EXPECT_FALSE(AssetPackage::read(magic).ok());

    // Two entries of one kind under one name.
    Bytes duplicate = good;
    // Entry 2's record starts at 24 + 40 = 64, with its name offset at 68 and its length at 72.
    // The new offset, 144, is the first byte after the table, where "draw0" is stored. Entries 0
    // and 2 are both text, so they now clash.
    putU32(duplicate, 24 + 20 * 2 + 4, 24 + 20 * 6);  // entry 2's name -> entry 0's name "draw0"
    putU32(duplicate, 24 + 20 * 2 + 8, 5);
    reseal(duplicate);
    EXPECT_FALSE(AssetPackage::read(duplicate).ok());
}

TEST(AssetPackage, RefusesBadEntriesAndMaterialsWithMissingParts) {
    AssetPackage package;
    EXPECT_FALSE(package.add("", AssetKind::Text, {}).ok());
    EXPECT_FALSE(package.add(std::string(1025, 'n'), AssetKind::Text, {}).ok());
    // Adding does not look for the program the material names; the absent one is noticed when
    // material() is called below.
    ASSERT_TRUE(package.add("m", AssetKind::Material, bytesOf(R"({"program":"absent"})")).ok());
    EXPECT_FALSE(package.add("m", AssetKind::Material, {}).ok());
    EXPECT_FALSE(package.material("m").ok());

    // In turn: not an object, no program, text for a float, a colour of two numbers, a fractional
    // int, an unknown section, and one property name used in two sections.
    for (const char* text : {"[]", R"({"floats":{}})", R"({"program":"p","floats":{"a":"x"}})",
                             R"({"program":"p","colors":{"c":[1,2]}})", R"({"program":"p","ints":{"i":0.5}})",
                             R"({"program":"p","sizes":{}})", R"({"program":"p","floats":{"a":1},"ints":{"a":1}})"})
        EXPECT_FALSE(MaterialDescription::parse(text).ok()) << text;
}

}  // namespace
}  // namespace platform
