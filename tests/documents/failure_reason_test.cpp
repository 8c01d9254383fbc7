/*
 * Checks how the text of an error is turned into a short reason key, and that each key has a text
 * to show. Failures are provoked in a temporary folder through the file functions and the artwork
 * reader and writer, and their messages go to failureReason, which has only the wording to go by.
 * A message reworded elsewhere can therefore change the reason it gets. openProblem is checked the
 * same way, since its answer is a message too.
 */
#include "documents/failure_reason.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "documents/artwork_file.h"
#include "platform/files/file_system.h"
#include "tests/support/temp_dir.h"
#include "ui/strings/english.h"
#include "ui/strings/chinese.h"

namespace gesso {
namespace {

const std::string kKey = "31415926535897932384626433832795";

// The messages of real failures, as the file functions and the artwork reader word them, each
// with the reason its note gives.
TEST(FailureReasonTest, RealFailuresGetTheirReason) {
    testing_support::TempDir dir;
    testing_support::writeFileBytes(dir.file("plain.txt"), "x");
    ASSERT_TRUE(platform::createFolder(dir.file("folder")));
    testing_support::writeFileBytes(dir.file("short.img"), std::string(100, 'x'));
    // Length separates this from the file above: 100 bytes are reported as truncated, while 5000
    // zero bytes are enough to be read and refused as damaged.
    testing_support::writeFileBytes(dir.file("junk.img"), std::string(5000, '\0'));

    // The buffers fit a 1 x 1 canvas at 4 bytes per pixel, and the layer count is one past
    // kMaxArtworkLayers, so the count is what the writer has to name.
    Artwork tooMany;
    tooMany.header.width = tooMany.header.height = 1;
    tooMany.preview = tooMany.thickness = platform::Bytes(4);
    tooMany.layers.resize(kMaxArtworkLayers + 1,
                          ArtworkLayer{platform::Bytes(4), platform::Bytes(4), platform::Bytes(4)});

    struct Case {
        const char* name;
        std::string message;
        std::string_view reason;
    };
    // The calls run while this table is built, so the files above must exist by then. The last
    // five messages are fixed texts, not provoked failures.
    const std::vector<Case> cases = {
        {"a missing file", platform::readFile(dir.file("none.img")).message(), "reason_missing"},
        {"a folder", platform::readFile(dir.file("folder")).message(), "reason_folder"},
        {"a folder in the way of a write", platform::writeFile(dir.file("folder"), {}).message(), "reason_folder"},
        {"a file in the way of a folder", platform::writeFile(dir.file("plain.txt/image0.img"), {}).message(),
         "reason_bad_folder"},
        {"a folder that cannot be made", platform::createFolder(dir.file("plain.txt/lib")).message(),
         "reason_bad_folder"},
        {"a truncated artwork", readArtworkFile(dir.file("short.img"), kKey).message(), "reason_truncated"},
        {"an artwork of junk", readArtworkFile(dir.file("junk.img"), kKey).message(), "reason_damaged"},
        {"too many layers to write", writeArtworkFile(dir.file("many.img"), tooMany, kKey).message(),
         "reason_too_many_layers"},
        {"a full disk", "cannot write /data/lib/image0.img: No space left on device", "reason_disk_full"},
        {"no rights", "cannot write /data/lib/image0.img: Permission denied", "reason_permission"},
        {"a read-only disk", "cannot write /data/lib/image0.img: Read-only file system", "reason_read_only"},
        {"a canvas too large", "the canvas size 9000 x 9000 is beyond the largest side, 8192", "reason_too_large"},
        {"anything else", "the GPU says no", "reason_other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.message.empty());
        EXPECT_EQ(failureReason(c.message), c.reason) << c.message;
    }
}

TEST(FailureReasonTest, EveryReasonHasATextInBothLanguages) {
    for (std::string_view reason : failureReasons()) {
        // A lookup that hands back the key itself counts as having no text.
        EXPECT_NE(english::getString(reason), reason);
        EXPECT_NE(chinese::getString(reason), reason);
    }
    // The Chinese text may not begin with the English note, while English only has to give
    // something, which may be the note itself.
    for (std::string_view note : {"Save failed", "Cannot open", "layer_limit"}) {
        EXPECT_FALSE(chinese::getString(note).starts_with(note)) << note;
        EXPECT_FALSE(english::getString(note).empty()) << note;
    }
}

TEST(FailureReasonTest, APathToOpenMustNameAFile) {
    testing_support::TempDir dir;
    testing_support::writeFileBytes(dir.file("painting.img"), "x");
    ASSERT_TRUE(platform::createFolder(dir.file("folder.img")));
    EXPECT_EQ(openProblem(dir.file("painting.img")), "");
    const std::string missing = openProblem(dir.file("none.img"));
    EXPECT_NE(missing.find(dir.file("none.img")), std::string::npos) << missing;
    EXPECT_EQ(failureReason(missing), "reason_missing") << missing;
    EXPECT_EQ(failureReason(openProblem(dir.file("folder.img"))), "reason_folder");
    // Here painting.img, a file, stands where a folder is needed, which is told apart from a file
    // that is missing.
    EXPECT_EQ(failureReason(openProblem(dir.file("painting.img/inside.img"))), "reason_bad_folder");
}

}  // namespace
}  // namespace gesso
