/*
 * Checks where each export source is written: one source goes to the named file, several become
 * PNGs in a folder.
 */
#include "app/export_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ExportJobs, OneTargetOrOnePngAFileInTheFolderNoneWritingOverAnother) {
    const auto one = gesso::exportJobs({"/a/painting.img"}, "out.png", "");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].target, "out.png");
    const auto many = gesso::exportJobs({"/a/x.img", "/b/y.jpg", "/c/x.png", "/d/x.img"}, "", "pngs");
    ASSERT_EQ(many.size(), 4u);
    std::vector<std::string> targets;
    for (const auto& job : many) targets.push_back(job.target);
    // The x.img, x.png and later x.img all want x.png, so input order gives -2 and -3.
    EXPECT_EQ(targets, (std::vector<std::string>{"pngs/x.png", "pngs/y.png", "pngs/x-2.png", "pngs/x-3.png"}));
    EXPECT_EQ(many[2].source, "/c/x.png");
}
