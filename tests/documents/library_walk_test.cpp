/*
 * Checks which files the library shows and in what order. libraryFolders builds the list of
 * folders from the persistent, cache and work paths, and libraryEntries lists each folder in turn,
 * marking an entry as an artwork or an image by its extension. Real files in a temporary folder
 * serve for the listing, while the folder list is compared as plain strings.
 */
#include "documents/library_walk.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace gesso {
namespace {

std::vector<std::string> describe(const std::vector<LibraryEntry>& entries) {
    std::vector<std::string> out;
    for (const LibraryEntry& entry : entries) out.push_back((entry.artwork ? "artwork " : "image ") + entry.path);
    return out;
}

TEST(LibraryWalkTest, ListsArtworksAndImagesFromTheLastNameToTheFirst) {
    testing_support::TempDir dir;
    const std::string folder = dir.file("lib") + "/";
    std::filesystem::create_directories(folder);
    for (const char* name :
         {"image0.img", "image1.img", "image10.img", "_save.img", "_save.temp", "photo.PNG", "scan.Jpg", "sketch.jpeg",
          "old.IMG", "notes.txt", "image2.img.tmp-12-0-1", "png", "a.png.bak"})
        testing_support::writeFileBytes(folder + name, "x");
    std::filesystem::create_directories(folder + "folder.png");  // folders are not entries

    // Names run backwards by character code: '0' is above '.', so image10.img comes before
    // image1.img, and '_' is below the small letters, so _save.img is last. Image extensions match
    // in either case, but .img only in small letters, which leaves out old.IMG.
    const std::vector<std::string> expected = {
        "image " + folder + "sketch.jpeg",   "image " + folder + "scan.Jpg",     "image " + folder + "photo.PNG",
        "artwork " + folder + "image10.img", "artwork " + folder + "image1.img", "artwork " + folder + "image0.img",
        "artwork " + folder + "_save.img",
    };
    EXPECT_EQ(describe(libraryEntries({folder})), expected);
}

TEST(LibraryWalkTest, WalksTheFoldersInOrderAndSkipsMissingOnes) {
    testing_support::TempDir dir;
    // One folder ends in a slash and the other does not; both must give paths with a single slash
    // before the name.
    const std::string first = dir.file("first");
    const std::string second = dir.file("second") + "/";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    testing_support::writeFileBytes(first + "/a.img", "x");
    testing_support::writeFileBytes(first + "/b.png", "x");
    testing_support::writeFileBytes(second + "c.img", "x");

    // The backward order holds within a folder only: a.img of the first still precedes c.img of
    // the second.
    const std::vector<std::string> expected = {"image " + first + "/b.png", "artwork " + first + "/a.img",
                                               "artwork " + second + "c.img"};
    EXPECT_EQ(describe(libraryEntries({first, dir.file("missing") + "/", second})), expected);
    EXPECT_TRUE(libraryEntries({}).empty());
}

TEST(LibraryWalkTest, TheWorkFolderIsSkippedWhenItIsThePersistentOne) {
    struct Case {
        std::string work;
        std::vector<std::string> expected;
    };
    // "/data/" plus "lib/" is the persistent folder's own /data/lib/, so it is not listed twice.
    const std::vector<Case> cases = {
        {"/data/", {"/data/lib/", "/cache/Impastor/lib/"}},
        {"d:/Impastor/", {"/data/lib/", "/cache/Impastor/lib/", "d:/Impastor/lib/"}},
        {"/data", {"/data/lib/", "/cache/Impastor/lib/", "/datalib/"}},  // used as built, like the program
        {"/home/me/", {"/data/lib/", "/cache/Impastor/lib/", "/home/me/lib/"}},
    };
    for (const Case& c : cases) EXPECT_EQ(libraryFolders("/data", "/cache", c.work), c.expected) << c.work;
}

}  // namespace
}  // namespace gesso
