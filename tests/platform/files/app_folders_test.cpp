/*
 * Checks where an application's data and cache folders lie and which drive roots count as present.
 * The folder rules are tested as plain functions of an XDG value and a home folder, the overrides
 * through real folders in a temporary place. Name, overrides and drive roots are set by free
 * functions and outlast a single call, so the tests set them before they ask.
 */
#include "platform/files/app_folders.h"

#include <gtest/gtest.h>

#include "platform/files/drive_roots.h"
#include "platform/files/file_system.h"
#include "platform/system/application_name.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(AppFolders, FollowTheXdgBaseDirectoriesUnderTheApplicationsName) {
    setApplicationName("easel");
    EXPECT_EQ(defaultDataPath("/x/data", "/home/u"), "/x/data/easel");
    EXPECT_EQ(defaultDataPath("", "/home/u"), "/home/u/.local/share/easel");
    EXPECT_EQ(defaultDataPath("relative/ignored", "/home/u"), "/home/u/.local/share/easel");
    EXPECT_EQ(defaultCachePath("/x/cache", "/home/u"), "/x/cache/easel");
    EXPECT_EQ(defaultCachePath("", "/home/u"), "/home/u/.cache/easel");
}

TEST(AppFolders, OverridesAreCreatedOnFirstUse) {
    testing_support::TempDir temp;
    // The trailing slash is dropped from the path that persistentDataPath gives back.
    setPersistentDataPath(temp.file("data/"));
    setTemporaryCachePath(temp.file("cache"));
    EXPECT_FALSE(folderExists(temp.file("data")));
    EXPECT_EQ(persistentDataPath(), temp.file("data"));
    EXPECT_EQ(temporaryCachePath(), temp.file("cache"));
    EXPECT_TRUE(folderExists(temp.file("data")));
    EXPECT_TRUE(folderExists(temp.file("cache")));
    setPersistentDataPath("");
    setTemporaryCachePath("");
}

TEST(DriveRoots, NoneExistOnThisSystemUnlessInstalled) {
    EXPECT_FALSE(driveRootExists("c:/"));
    // Case and the final slash do not matter: "E:" is found as "e:/".
    setDriveRoots({"c:/", "E:"});
    EXPECT_TRUE(driveRootExists("c:/"));
    EXPECT_TRUE(driveRootExists("e:/"));
    EXPECT_FALSE(driveRootExists("d:/"));
    setDriveRoots({});
    EXPECT_FALSE(driveRootExists("c:/"));
}

}  // namespace
}  // namespace platform
