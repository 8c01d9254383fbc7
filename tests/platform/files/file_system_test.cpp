/*
 * Checks the file operations against a real temporary folder: creating, listing, reading, writing,
 * moving, deleting and clearing up. Writes go through a temporary file beside the target that is
 * renamed over it, so a failed write must leave the old state and no extra file. The names of
 * those temporaries carry a process id, which the last tests use to tell abandoned files from ones
 * still in use. Failures come back as a Status or Result, which the tests inspect.
 */
#include "platform/files/file_system.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(FileSystem, CreatesNestedFoldersAndTreatsAnExistingOneAsDone) {
    TempDir temp;
    // Gives "a//b/c/" under the temporary folder: doubled and trailing slashes must both be
    // accepted, and three levels are made in one call.
    std::string nested = temp.file("a") + "//b/c/";  // paths are used as the caller built them
    ASSERT_TRUE(createFolder(nested).ok());
    EXPECT_TRUE(folderExists(temp.file("a/b/c")));
    EXPECT_TRUE(createFolder(nested).ok());
    EXPECT_FALSE(fileExists(temp.file("a/b/c")));

    testing_support::writeFileBytes(temp.file("plain"), "x");
    // Something already at the path counts as done only if it is a folder.
    Status onFile = createFolder(temp.file("plain"));
    EXPECT_FALSE(onFile.ok());
    EXPECT_FALSE(createFolder("").ok());
}

TEST(FileSystem, ListsMatchingFilesSortedAsNamesOrFullPaths) {
    TempDir temp;
    for (const char* name : {"b.img", "a.img", "c.png", ".hidden.img", "a.IMG"})
        testing_support::writeFileBytes(temp.file(name), "1");
    // The folder's name matches "*.img" too, so the listings below show that files alone are
    // listed by default.
    ASSERT_TRUE(createFolder(temp.file("sub.img")).ok());

    Result<std::vector<std::string>> names = listFolder(temp.path().string(), "*.img", PathForm::Names);
    ASSERT_TRUE(names.ok()) << names.message();
    // Hidden files are included, matching is case-sensitive so "a.IMG" is left out, and '.' sorts
    // before letters.
    EXPECT_EQ(*names, (std::vector<std::string>{".hidden.img", "a.img", "b.img"}));

    // The trailing slash must not be doubled in the full paths, and '?' stands for exactly one
    // character, which leaves out ".hidden.img".
    Result<std::vector<std::string>> paths = listFolder(temp.path().string() + "/", "?.img");
    ASSERT_TRUE(paths.ok());
    EXPECT_EQ(*paths, (std::vector<std::string>{temp.file("a.img"), temp.file("b.img")}));

    Result<std::vector<std::string>> folders =
        listFolder(temp.path().string(), "*", PathForm::Names, EntryKind::Folders);
    ASSERT_TRUE(folders.ok());
    EXPECT_EQ(*folders, (std::vector<std::string>{"sub.img"}));
}

TEST(FileSystem, ListingAMissingFolderFailsCleanly) {
    TempDir temp;
    Result<std::vector<std::string>> listing = listFolder(temp.file("absent"), "*");
    ASSERT_FALSE(listing.ok());
    EXPECT_NE(listing.message().find("absent"), std::string::npos);
}

TEST(FileSystem, ReadsBackWhatItWrote) {
    TempDir temp;
    // Zero bytes in the middle show that the length is kept and the data is not treated as C text.
    Bytes bytes = {0, 1, 2, 255, 0, 10};
    ASSERT_TRUE(writeFile(temp.file("data.bin"), bytes).ok());
    Result<Bytes> read = readFile(temp.file("data.bin"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, bytes);

    ASSERT_TRUE(writeTextFile(temp.file("t.json"), "{\"a\":1}").ok());
    ASSERT_TRUE(writeTextFile(temp.file("t.json"), "{}").ok());  // replaces, never appends
    EXPECT_EQ(*readTextFile(temp.file("t.json")), "{}");

    ASSERT_TRUE(writeFile(temp.file("empty"), Bytes{}).ok());
    EXPECT_TRUE(fileExists(temp.file("empty")));
    EXPECT_TRUE(readFile(temp.file("empty"))->empty());
}

TEST(FileSystem, ReadingAMissingFileOrAFolderFails) {
    TempDir temp;
    EXPECT_FALSE(readFile(temp.file("absent")).ok());
    EXPECT_FALSE(readTextFile(temp.path().string()).ok());
}

TEST(FileSystem, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir temp;
    ASSERT_TRUE(writeTextFile(temp.file("keep.txt"), "old").ok());
    // A folder cannot be renamed over by a file: the write fails after the temporary is full.
    ASSERT_TRUE(createFolder(temp.file("target")).ok());
    EXPECT_FALSE(writeTextFile(temp.file("target"), "new").ok());
    EXPECT_TRUE(folderExists(temp.file("target")));
    // A folder that does not exist: nothing can be written.
    EXPECT_FALSE(writeTextFile(temp.file("absent/file.txt"), "new").ok());
    EXPECT_FALSE(writeTextFile(temp.file("dir/"), "new").ok());

    // Both kinds are listed with "*", which matches hidden names too, so a temporary left by any
    // of the three failed writes would show up here.
    Result<std::vector<std::string>> left =
        listFolder(temp.path().string(), "*", PathForm::Names, EntryKind::FilesAndFolders);
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(*left, (std::vector<std::string>{"keep.txt", "target"}));
    EXPECT_EQ(*readTextFile(temp.file("keep.txt")), "old");
}

TEST(FileSystem, AReplacedFileGetsTheUsualPermissions) {
    TempDir temp;
    ASSERT_TRUE(writeTextFile(temp.file("a.txt"), "x").ok());
    struct stat info {};
    ASSERT_EQ(::stat(temp.file("a.txt").c_str(), &info), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this is 0644. A temporary made by mkstemp would have 0600, and the rename
    // would carry that over to the target.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST(FileSystem, MoveReplacesTheTargetAndDeleteOfAnAbsentFileIsDone) {
    TempDir temp;
    ASSERT_TRUE(writeTextFile(temp.file("_save.temp"), "new").ok());
    ASSERT_TRUE(writeTextFile(temp.file("_save.img"), "old").ok());
    ASSERT_TRUE(moveFile(temp.file("_save.temp"), temp.file("_save.img")).ok());
    EXPECT_FALSE(fileExists(temp.file("_save.temp")));
    EXPECT_EQ(*readTextFile(temp.file("_save.img")), "new");
    // The first move took the source away, so moving it again has nothing to move.
    EXPECT_FALSE(moveFile(temp.file("_save.temp"), temp.file("x")).ok());

    ASSERT_TRUE(deleteFile(temp.file("_save.img")).ok());
    EXPECT_FALSE(fileExists(temp.file("_save.img")));
    EXPECT_TRUE(deleteFile(temp.file("_save.img")).ok());
    ASSERT_TRUE(createFolder(temp.file("folder")).ok());
    EXPECT_FALSE(deleteFile(temp.file("folder")).ok());
}

TEST(FileSystem, PatternsMatchLikeAShell) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    for (const Case& c : {Case{"draw0.json", "*.json", true}, Case{"draw0.json.png", "*.json", false},
                          Case{"image12.img", "image*.img", true}, Case{"a.JSON", "*.json", false},
                          Case{"x", "*", true}, Case{"ab", "a?", true}, Case{"a", "a?", false}})
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

// The id of a process that has just ended: a child that exits at once, and is waited for.
pid_t endedProcessId() {
    // The child leaves by _exit, which skips exit handlers and the flushing of buffers copied from
    // the test process. Waiting matters as well: until it is reaped, an ended child still holds
    // its id and would look like an existing process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(FileSystem, RemovesTheTemporariesOfProcessesThatNoLongerRun) {
    TempDir temp;
    const std::string ended = std::to_string(endedProcessId());
    const std::string self = std::to_string(::getpid());
    // The full form is the target's name, ".tmp-", the process id, a number and eight hexadecimal
    // digits, joined by dashes.
    const std::string stale = "image0.img.tmp-" + ended + "-3-0badf00d";
    const std::string staleAutosave = "_save.temp.tmp-" + ended + "-0-12345678";
    // Each of these breaks one condition for removal: the process still runs, or the name lacks a
    // part, has a wrong one, or has no target name before ".tmp-".
    const std::vector<std::string> kept = {
        "systemInfo.json.tmp-" + self + "-0-89abcdef",  // this process may still be writing it
        "image1.img.tmp-1-0-00000001",                  // a process that runs, started before the file
        "notes.tmp-" + ended,                           // not a name that writeFile makes
        "image2.img.tmp-" + ended + "-0-1234567",       // nor this: the last part has 8 digits
        "image3.img.tmp-" + ended + "-x-12345678",
        ".tmp-" + ended + "-0-12345678",
        "image4.img",
    };
    for (const std::string& name : kept) testing_support::writeFileBytes(temp.file(name), "x");
    testing_support::writeFileBytes(temp.file(stale), "x");
    testing_support::writeFileBytes(temp.file(staleAutosave), "x");
    // Its name fits the form and its process has ended, but only files may be removed.
    ASSERT_TRUE(createFolder(temp.file("folder.tmp-" + ended + "-0-12345678")).ok());

    Result<std::vector<std::string>> removed = removeAbandonedTemporaries(temp.path().string());
    ASSERT_TRUE(removed.ok()) << removed.message();
    // The result is expected in sorted order with full paths, so the expectation is sorted the
    // same way.
    std::vector<std::string> expected = {temp.file(staleAutosave), temp.file(stale)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(*removed, expected);
    for (const std::string& name : kept) EXPECT_TRUE(fileExists(temp.file(name))) << name;
    EXPECT_TRUE(folderExists(temp.file("folder.tmp-" + ended + "-0-12345678")));
    EXPECT_FALSE(removeAbandonedTemporaries(temp.file("none")).ok());
}

TEST(FileSystem, ATemporaryOlderThanTheProcessOfItsIdIsNotThatProcesssOwn) {
    // Process ids are used again: a file that this process's id names but that was last written
    // long before this process started was left by another.
    TempDir temp;
    const std::string old = temp.file("image0.img.tmp-" + std::to_string(::getpid()) + "-0-00c0ffee");
    testing_support::writeFileBytes(old, "x");
    // The time is set after the write, which would otherwise make it current. 400 days back puts
    // it well before this process began, so the running id no longer protects the file.
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    Result<std::vector<std::string>> removed = removeAbandonedTemporaries(temp.path().string());
    ASSERT_TRUE(removed.ok()) << removed.message();
    EXPECT_EQ(*removed, std::vector<std::string>{old});
}

}  // namespace
}  // namespace platform
