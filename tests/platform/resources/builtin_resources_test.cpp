/*
 * Checks how resources are looked up by name under a root folder. The fixture points the root at a
 * temporary folder, the tests write files there and load them as raw bytes, as one image or as a
 * whole folder of images. Names that are missing or that lead out of the root must fail. The root
 * and the application name are set through free functions and outlast a single test, so the
 * fixture resets the root and the last test sets both before it asks for the default search list.
 */
#include "platform/resources/builtin_resources.h"

#include <gtest/gtest.h>

#include "platform/codecs/png_codec.h"
#include "platform/files/file_system.h"
#include "platform/system/application_name.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

class BuiltinResources : public ::testing::Test {
protected:
    void SetUp() override {
        setResourceRoot(m_temp.path().string());
        // writeImage is given names inside shape, so the folder has to exist before a test body
        // runs.
        ASSERT_TRUE(createFolder(m_temp.file("shape")).ok());
    }
    // Without this reset, later tests would go on searching this test's folder.
    void TearDown() override { setResourceRoot(""); }

    // The width serves as the mark by which a test recognises the file it loaded.
    void writeImage(const std::string& name, int width) {
        Image image(width, 1);
        ASSERT_TRUE(writeFile(m_temp.file(name), *encodePng(image)).ok());
    }

    testing_support::TempDir m_temp;
};

TEST_F(BuiltinResources, LoadsBlobsByNameOrWithTheBytesExtension) {
    // The length is given because the data holds zero bytes; without it the string would end after
    // the first byte.
    testing_support::writeFileBytes(m_temp.file("pointlist.bytes"), std::string("\x01\x00\x00\x00", 4));
    testing_support::writeFileBytes(m_temp.file("brushesData0"), "pack");
    Result<Bytes> points = loadResourceBytes("pointlist");
    ASSERT_TRUE(points.ok());
    EXPECT_EQ(points->size(), 4u);
    EXPECT_EQ(textOf(*loadResourceBytes("brushesData0")), "pack");
}

TEST_F(BuiltinResources, LoadsImagesAndImageFoldersInNameOrder) {
    writeImage("floder.png", 3);
    // Written before a, so the sorted result cannot come from creation order. The upper-case
    // extension of the next file must be recognised too.
    writeImage("shape/b.png", 2);
    writeImage("shape/a.PNG", 1);
    writeImage("shape/c.jpg", 4);  // PNG bytes under a JPEG name: the bytes decide
    testing_support::writeFileBytes(m_temp.file("shape/readme.txt"), "not an image");
    // A file that does not decode is left out and does not fail the folder, so five files give
    // three images.
    testing_support::writeFileBytes(m_temp.file("shape/broken.png"), "not an image");

    Result<Image> image = loadResourceImage("floder");
    ASSERT_TRUE(image.ok()) << image.message();
    EXPECT_EQ(image->width, 3);

    Result<std::vector<NamedImage>> shapes = loadResourceImageFolder("shape");
    ASSERT_TRUE(shapes.ok()) << shapes.message();
    ASSERT_EQ(shapes->size(), 3u);
    EXPECT_EQ((*shapes)[0].name, "a");
    EXPECT_EQ((*shapes)[1].name, "b");
    EXPECT_EQ((*shapes)[2].name, "c");
    EXPECT_EQ((*shapes)[2].image.width, 4);
}

TEST_F(BuiltinResources, AMissingOrRefusedNameIsNotFound) {
    for (const char* name : {"image0", "shape/none", ""}) {
        Result<Bytes> bytes = loadResourceBytes(name);
        ASSERT_FALSE(bytes.ok());
        // rfind with position 0 matches at the very start only, which makes it a test for a
        // prefix.
        EXPECT_EQ(bytes.message().rfind("resource not found", 0), 0u) << bytes.message();
    }
    EXPECT_FALSE(loadResourceImage("floder").ok());
    EXPECT_FALSE(loadResourceImageFolder("grain").ok());

    // Names may come from brush files, so they cannot climb out of the resource folder.
    testing_support::TempDir outside;
    testing_support::writeFileBytes(outside.file("secret"), "s");
    // The file exists, so the failure must come from the name: first a relative path that climbs
    // up, then an absolute one.
    EXPECT_FALSE(loadResourceBytes("../" + outside.path().filename().string() + "/secret").ok());
    EXPECT_FALSE(loadResourceBytes(outside.file("secret")).ok());
    // This would lead back to the root itself, yet a name with such a step is still refused.
    EXPECT_FALSE(loadResourceImageFolder("shape/..").ok());
}

TEST(ResourceRoots, SearchNextToTheExecutableThenTheBuildTree) {
    setResourceRoot("");
    setApplicationName("easel");
    std::vector<std::string> roots = resourceRoots();
    // The order matters: the folder beside the executable, then the shared folder that carries the
    // application name, and the build tree's folder last.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NE(roots[0].find("/resources"), std::string::npos);
    EXPECT_NE(roots[1].find("/../share/easel/resources"), std::string::npos);
    EXPECT_EQ(roots[2], GESSO_RESOURCE_DIR);
}

}  // namespace
}  // namespace platform
