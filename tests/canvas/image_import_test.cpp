// Pictures whose headers claim more than a sheet can hold: the import and the library refuse them
// from the header, before decoding a gigabyte of pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/codecs/png_codec.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

// Ends in a slash because file names are appended directly.
const std::string kCodecData = std::string(GESSO_TEST_SOURCE_DIR) + "/platform/codecs/data/";

// A started 900 x 600 painting, the state that a refused import has to leave alone.
class HugeClaims : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        run.runFrames(1);
    }
    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

TEST_F(HugeClaims, TheImportRefusesThemWithANoteThatNamesTheSize) {
    // One file for each codec, since each reads the size from a header of its own kind.
    for (const char* name : {"claims-16384-square.png", "claims-16000-square.jpg"}) {
        SCOPED_TRACE(name);
        // Cleared so that the note found below comes from this file and not from the one before.
        c->str.clear();
        c->openFile(kCodecData + name);
        run.runFrames(4);
        EXPECT_EQ(c->m_width, 900) << "the painting stays as it was";
        EXPECT_EQ(c->m_height, 600);
        // The expected size follows from the file type: the PNG claims 16384 a side, the JPEG
        // 16000.
        EXPECT_NE(c->str.find(std::string(name).find("png") != std::string::npos ? "16384 x 16384" : "16000 x 16000"),
                  std::string::npos)
            << c->str;
    }
}

TEST_F(HugeClaims, TheLibraryLeavesThemOutAndListsTheRest) {
    const std::string lib = platform::persistentDataPath() + "/lib/";
    ASSERT_TRUE(platform::createFolder(lib));
    for (const char* name : {"claims-16384-square.png", "claims-16000-square.jpg"}) {
        auto bytes = platform::readFile(kCodecData + name);
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(platform::writeFile(lib + name, *bytes));
    }
    // A small picture that can be listed, without which an empty library would look like a correct
    // refusal.
    auto png = platform::encodePng(platform::Image(40, 20));
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFile(lib + "small.png", *png));
    c->m_button_t = 0;
    c->onButton("showImage");
    // The entries are read over several frames, so the list is checked only after these have run.
    run.runFrames(12);
    // Three files lie in the folder, and the two with huge claims are left out.
    ASSERT_EQ(c->m_libraryEntries.size(), 1u);
    EXPECT_NE(c->m_libraryEntries[0].path.find("small.png"), std::string::npos);
}
