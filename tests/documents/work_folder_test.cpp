/*
 * Checks which folder the program works in on each platform, and which folders get created for it.
 * The platform, the drive list and the data path are process-wide settings, so the fixture points
 * the data path at a temporary folder before each test and resets all three afterwards. Each test
 * then sets only what it needs and reads the result through computeWorkFolder, whose answer goes
 * on to createWorkFolders.
 */
#include "documents/work_folder.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/app_folders.h"
#include "platform/files/drive_roots.h"
#include "platform/system/runtime_platform.h"
#include "tests/support/temp_dir.h"

namespace gesso {
namespace {

class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setPersistentDataPath(m_dir.file("data")); }
    void TearDown() override {
        platform::setRuntimePlatform(std::nullopt);
        platform::setDriveRoots({});
        platform::setPersistentDataPath("");
    }
    testing_support::TempDir m_dir;
};

TEST_F(WorkFolderTest, WindowsTakesTheFirstDataDriveElseC) {
    struct Case {
        platform::RuntimePlatform platform;
        std::vector<std::string> drives;
        std::string expected;  // empty: the persistent data folder + "/"
    };
    using P = platform::RuntimePlatform;
    // On Windows the lowest letter from d: to f: wins, in lower case and with or without c:
    // listed: {"c:", "e:"} gives e:, "F:" gives f:. Drives g: and z: do not count, so that list
    // falls back to c:. Elsewhere the drives are ignored, even a listed d:.
    const std::vector<Case> cases = {
        {P::WindowsPlayer, {"c:", "e:"}, "e:/Impastor/"},
        {P::WindowsPlayer, {}, "c:/Impastor/"},
        {P::WindowsPlayer, {"c:/"}, "c:/Impastor/"},
        {P::WindowsDevelopmentHost, {"c:", "d:", "e:", "f:"}, "d:/Impastor/"},
        {P::WindowsPlayer, {"F:"}, "f:/Impastor/"},
        {P::WindowsPlayer, {"g:", "z:"}, "c:/Impastor/"},
        {P::Linux, {"d:"}, ""},
        {P::Android, {}, ""},
        {P::MacPlayer, {"e:"}, ""},
    };
    for (const Case& c : cases) {
        platform::setRuntimePlatform(c.platform);
        platform::setDriveRoots(c.drives);
        std::string expected = c.expected.empty() ? m_dir.file("data") + "/" : c.expected;
        EXPECT_EQ(computeWorkFolder(), expected) << platform::runtimePlatformName(c.platform) << " " << c.drives.size();
    }
}

TEST_F(WorkFolderTest, CreatesTheWorkFolderAndItsSubfolders) {
    const std::string work = computeWorkFolder();
    ASSERT_TRUE(createWorkFolders(work));
    for (const char* sub : {"data", "data/lib", "data/image"})
        EXPECT_TRUE(std::filesystem::is_directory(m_dir.file(sub))) << sub;
    EXPECT_TRUE(createWorkFolders(work));  // existing folders are fine
}

TEST_F(WorkFolderTest, ADriveFolderOnAMissingDriveIsNotCreatedHere) {
    platform::setRuntimePlatform(platform::RuntimePlatform::WindowsPlayer);
    const std::string work = computeWorkFolder();
    // Fatal, and ahead of the directory change, so a failure here cannot leave the process in
    // another directory.
    ASSERT_EQ(work, "c:/Impastor/");
    std::filesystem::path cwd = std::filesystem::current_path();
    // Off Windows "c:/Impastor/" is a relative path, so a folder wrongly made for it would land in
    // the temporary folder, where the check for "c:" looks.
    std::filesystem::current_path(m_dir.path());
    platform::Status made = createWorkFolders(work);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(made);
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("c:")));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("data/lib")));  // the data folder's own still is
}

}  // namespace
}  // namespace gesso
