/*
 * Drives a running canvas through button commands and posted strokes, then checks saved artworks,
 * the autosave, export, import, the library and brush previews. A test usually acts, runs some
 * frames for the work to finish, and then looks at the canvas fields, the pixels read back from
 * its textures and the files on disk. Much turns on m_filePath: load opens the file it names, and
 * a save made while it is empty picks a new name. Failures are judged by the note in str and by
 * the painting staying as it was.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/bundle_keys.h"
#include "documents/artwork_file.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/gpu/texture.h"
#include "platform/system/runtime_platform.h"
#include "platform/system/system_language.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

class Artworks : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so the tests can use c without a
        // null check.
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_info.size = 30;
        run.runFrames(1);
    }
    void command(const std::string& name, int frames = 3) {
        // m_button_t is zeroed before each press, so that no press depends on what the one before
        // left there. The work is then given its frames: 3 by default, 6 for the PNG export, 12
        // for the library; with 0 the caller looks at once.
        c->m_button_t = 0;
        c->onButton(name);
        run.runFrames(frames);
    }
    // A short stroke straight through the canvas, posted as the input would.
    void stroke(float y) {
        // The last argument is 1 for the first point, 6 for the points between and 5 for the last.
        // x runs from 100 through 140, 180 and so on to 340, and the closing point repeats 340.
        // The frames at the end let the stroke finish before its pixels are read.
        c->m_button_t = 0;
        c->postPoint(100, y, 0.8f, 1);
        run.runFrames(2);
        for (int i = 1; i <= 6; ++i) {
            c->postPoint(100.0f + 40 * i, y, 0.8f, 6);
            run.runFrames(1);
        }
        c->postPoint(340, y, 0.8f, 5);
        run.runFrames(2);
    }
    std::vector<std::string> artworks() {
        // A folder that cannot be listed counts as empty, so a test that expects files fails on
        // their number.
        auto files = platform::listFolder(c->artworkFolder(), "*.img");
        return files ? *files : std::vector<std::string>{};
    }
    std::vector<platform::Image> layerPixels() {
        // Each layer gives two images, colour then data: layer i is at 2i and 2i + 1. With three
        // layers, index 2 is the colour of the second and index 5 the data of the third.
        std::vector<platform::Image> out;
        for (const auto& l : c->m_layerList) {
            out.push_back(platform::readTexture(*l->layer));
            out.push_back(platform::readTexture(*l->data));
        }
        return out;
    }

    std::string autosave() const { return platform::persistentDataPath() + "/lib/_save.img"; }
    // A committed artwork fixture in place of the autosave.
    void placeAutosave(const std::string& fixture) {
        auto bytes = platform::readFile(std::string(GESSO_TEST_SOURCE_DIR) + "/documents/data/" + fixture);
        ASSERT_TRUE(bytes) << bytes.message();
        ASSERT_TRUE(platform::createFolder(platform::persistentDataPath() + "/lib"));
        ASSERT_TRUE(platform::writeFile(autosave(), *bytes));
    }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

// The interface language for as long as the object lives.
class LanguageChoice {
public:
    explicit LanguageChoice(platform::Language l) { platform::setLanguageOverride(l); }
    // Clears the override instead of bringing back an earlier one, so two of these must not be
    // nested.
    ~LanguageChoice() { platform::setLanguageOverride(std::nullopt); }
    // A copy would clear the override when it dies, while the first object still lives.
    LanguageChoice(const LanguageChoice&) = delete;
    LanguageChoice& operator=(const LanguageChoice&) = delete;
};

}  // namespace

TEST_F(Artworks, APaintingOfThreeLayersSavedAndLoadedGivesTheSamePixels) {
    // Colour and height differ for each layer, so layers that come back swapped or merged give
    // different pixels.
    c->m_color = {0.8f, 0.2f, 0.1f, 1};
    stroke(150);
    command("add_layer");
    c->m_color = {0.1f, 0.3f, 0.9f, 1};
    stroke(300);
    command("add_layer");
    c->m_color = {0.9f, 0.9f, 0.1f, 1};
    stroke(450);
    ASSERT_EQ(c->m_layerList.size(), 3u);
    const std::vector<platform::Image> before = layerPixels();
    command("save");
    ASSERT_EQ(artworks().size(), 1u);
    const std::string path = c->m_filePath;
    EXPECT_EQ(c->m_sysInfo.m_filePath, path);

    // The file holds what the painting holds, its pixel blocks under the artwork key.
    auto read = gesso::readArtworkFile(path, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->header.plain, 0);
    ASSERT_EQ(read->layers.size(), 3u);
    EXPECT_EQ(read->layers[1].colour, before[2].pixels);
    EXPECT_EQ(read->layers[2].data, before[5].pixels);

    // A new sheet, then the file again.
    command("paper_b");
    // The new sheet is 600 wide, so the 900 and the pixels checked below must come from the file.
    ASSERT_EQ(c->m_width, 600);
    // load reads the file that m_filePath names, so the name kept from the save is put back after
    // the paper change.
    c->m_filePath = path;
    command("load");
    EXPECT_EQ(c->m_width, 900);
    EXPECT_EQ(c->m_height, 600);
    ASSERT_EQ(c->m_layerList.size(), 3u);
    const std::vector<platform::Image> after = layerPixels();
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].pixels, before[i].pixels) << "image " << i;
    EXPECT_EQ(c->layer_id, 0);
}

// An opened artwork is where the history starts: undo right after the open changes nothing, and
// undoing the strokes made on it gives back the opened paint (before, the opened layers' paint
// went, and the next save wrote the loss into the file).
TEST_F(Artworks, UndoGoesBackNoFurtherThanTheOpenedPainting) {
    c->m_color = {0.8f, 0.2f, 0.1f, 1};
    stroke(150);
    command("add_layer");
    c->m_color = {0.1f, 0.3f, 0.9f, 1};
    stroke(300);
    command("save");
    const std::string path = c->m_filePath;
    command("paper_b");
    c->m_filePath = path;
    command("load");
    ASSERT_EQ(c->m_layerList.size(), 2u);
    EXPECT_EQ(c->m_canvasType, 0);
    const std::vector<platform::Image> opened = layerPixels();
    auto expectOpened = [&](const char* when) {
        ASSERT_EQ(c->m_layerList.size(), 2u) << when;
        const std::vector<platform::Image> now = layerPixels();
        for (std::size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(now[i].pixels, opened[i].pixels) << when << ", image " << i;
    };
    command("back");
    expectOpened("undo after the open");
    // Two strokes on the current layer, both undone, and one undo more.
    stroke(450);
    stroke(200);
    command("back");
    command("back");
    command("back");
    expectOpened("the strokes undone");
}

TEST_F(Artworks, SaveTwiceWritesOneFileAndSaveAsANewOne) {
    stroke(200);
    // The first save fills m_filePath and the second writes to that same file; save_as picks a new
    // name and m_filePath moves to it.
    command("save");
    command("save");
    EXPECT_EQ(artworks().size(), 1u);
    const std::string first = c->m_filePath;
    command("save_as");
    EXPECT_EQ(artworks().size(), 2u);
    EXPECT_NE(c->m_filePath, first);
}

TEST_F(Artworks, TheAutosaveOfEvery32ndStrokeIsPlainAndResumes) {
    const std::string autosave = platform::persistentDataPath() + "/lib/_save.img";
    stroke(50);
    EXPECT_EQ(c->draw_count, 1) << "each stroke counts";
    // As if 29 more strokes had ended: the 31st does not save, the 32nd does.
    c->draw_count = 30;
    stroke(100);
    // Extra frames, so that an autosave started by the stroke would have been written by the time
    // its absence is checked.
    run.runFrames(2);
    EXPECT_FALSE(platform::fileExists(autosave));
    stroke(500);
    run.runFrames(2);
    EXPECT_EQ(c->draw_count, 0) << "the count starts again";
    ASSERT_TRUE(platform::fileExists(autosave));
    EXPECT_FALSE(platform::fileExists(platform::persistentDataPath() + "/lib/_save.temp"));
    auto read = gesso::readArtworkFile(autosave, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
    // 1 marks a file whose pixel blocks are not under the artwork key, against 0 for an ordinary
    // save; the reader is handed the key in both cases.
    EXPECT_EQ(read->header.plain, 1);
    // The autosave named the next artwork file, which does not exist yet.
    EXPECT_FALSE(c->m_filePath.empty());
    EXPECT_FALSE(platform::fileExists(c->m_filePath));
    const std::vector<platform::Image> painted = layerPixels();

    command("clear_button");
    EXPECT_FALSE(platform::fileExists(autosave)) << "clearing drops the autosave";
    // Resuming without an autosave keeps the blank sheet.
    command("paper_screen");
    EXPECT_NE(layerPixels()[0].pixels, painted[0].pixels);
}

TEST_F(Artworks, ResumingTheAutosaveBringsThePaintingBack) {
    stroke(50);
    stroke(250);
    // The next stroke is the 32nd.
    c->draw_count = 31;
    stroke(450);
    run.runFrames(2);
    ASSERT_TRUE(platform::fileExists(platform::persistentDataPath() + "/lib/_save.img"));
    const std::vector<platform::Image> painted = layerPixels();
    // Replaces the painting with a sheet 2000 wide, so matching pixels after paper_screen can only
    // come from the autosave. The width alone would not show it, as 900 is also the width the run
    // was made with.
    command("paper_c");
    ASSERT_EQ(c->m_width, 2000);
    command("paper_screen");
    EXPECT_EQ(c->m_width, 900);
    ASSERT_EQ(c->m_layerList.size(), 1u);
    EXPECT_EQ(layerPixels()[0].pixels, painted[0].pixels);
    EXPECT_EQ(c->m_drawPath, "data:draw0");
}

TEST_F(Artworks, ABrokenFileLeavesThePaintingAsItIs) {
    stroke(200);
    command("save");
    const std::string path = c->m_filePath;
    auto bytes = platform::readFile(path);
    ASSERT_TRUE(bytes);
    // The first half keeps the start of the file and loses the end, so it still begins like an
    // artwork but is incomplete.
    platform::Bytes truncated(bytes->begin(), bytes->begin() + static_cast<long>(bytes->size() / 2));
    ASSERT_TRUE(platform::writeFile(path, truncated));
    const std::vector<platform::Image> before = layerPixels();
    command("load");
    EXPECT_EQ(layerPixels()[0].pixels, before[0].pixels);
    EXPECT_NE(c->str.find(": "), std::string::npos) << "a note says why";
    auto still = platform::readFile(path);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->size(), truncated.size()) << "a load never changes the file";
}

// An artwork whose sheet the GPU cannot make opens nothing: the painting on the canvas stays.
TEST_F(Artworks, AnArtworkWhoseSheetCannotBeMadeLeavesThePaintingAsItIs) {
    stroke(200);
    command("save");
    // This layer is not saved: the canvas has two and the file one, so the layer count at the end
    // shows which of them is open.
    command("add_layer");
    stroke(300);
    const std::vector<platform::Image> before = layerPixels();
    // Copies the list of pointers, so the later comparison asks for the very same layer objects,
    // not for new ones with equal pixels.
    const auto layers = c->m_layerList;
    // At 2 the load fails for want of memory; at -1 the same load succeeds below. The field is
    // static and outlives this canvas, so it is set back before the checks, and the result waits
    // in loaded.
    bufferTemp::s_sheetTargetsLeft = 2;
    const bool loaded = c->loadArtwork();
    bufferTemp::s_sheetTargetsLeft = -1;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(c->m_layerList, layers);
    const std::vector<platform::Image> after = layerPixels();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].pixels, before[i].pixels) << i;
    EXPECT_NE(c->str.find("Cannot open"), std::string::npos) << c->str;
    EXPECT_NE(c->str.find("Not enough memory"), std::string::npos) << c->str;
    // With the memory back the same file opens, with its one layer.
    EXPECT_TRUE(c->loadArtwork());
    EXPECT_EQ(c->m_layerList.size(), 1u);
}

TEST_F(Artworks, ThePngExportIsTwiceTheCanvas) {
    stroke(300);
    command("saveToPNG", 6);
    auto files = platform::listFolder(c->exportFolder(), "*.png");
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 1u);
    auto bytes = platform::readFile((*files)[0]);
    ASSERT_TRUE(bytes);
    auto image = platform::decodePng(*bytes);
    ASSERT_TRUE(image) << image.message();
    EXPECT_EQ(image->width, 1800);
    EXPECT_EQ(image->height, 1200);
}

TEST_F(Artworks, AnImportedPictureBecomesTheBottomLayer) {
    // Larger than the 900 x 600 sheet, so the canvas has to take on the picture's size. Red
    // follows the column and green the row, modulo 256, so a flipped, shifted or scaled import
    // fails the pixel comparison.
    platform::Image picture(1200, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = static_cast<std::uint8_t>(x % 256);
            p[1] = static_cast<std::uint8_t>(y % 256);
            p[2] = 80;
            p[3] = 255;
        }
    // The upper-case extension checks that opening a picture does not depend on letter case.
    const std::string path = run.folders().file("picture.PNG");
    auto png = platform::encodePng(picture);
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFile(path, *png));
    c->openFile(path);
    run.runFrames(4);
    EXPECT_EQ(c->m_width, 1200);
    EXPECT_EQ(c->m_height, 800);
    ASSERT_EQ(c->m_layerList.size(), 1u);
    EXPECT_EQ(platform::readTexture(*c->m_layerList[0]->layer).pixels, picture.pixels);
    const platform::Image data = platform::readTexture(*c->m_layerList[0]->data);
    for (std::uint8_t v : data.pixels) ASSERT_EQ(v, 0) << "the paint data starts empty";
}

TEST_F(Artworks, TheLibraryListsArtworksAndPictures) {
    stroke(200);
    command("save");
    const std::string lib = platform::persistentDataPath() + "/lib/";
    ASSERT_TRUE(platform::createFolder(lib));
    platform::Image small(40, 20);
    auto png = platform::encodePng(small);
    ASSERT_TRUE(png);
    // All three files hold the same valid PNG, so only the name can decide what is listed: .PNG is
    // taken in upper case, .IMG is not.
    ASSERT_TRUE(platform::writeFile(lib + "a.PNG", *png));
    ASSERT_TRUE(platform::writeFile(lib + "b.IMG", *png));
    ASSERT_TRUE(platform::writeFile(lib + "notes.txt", *png));
    command("showImage", 12);
    std::vector<std::string> paths;
    for (const auto& e : c->m_libraryEntries) paths.push_back(e.path);
    // Matches the end of a path. The length test comes first because p.size() - end.size() is
    // unsigned and would wrap round for a shorter path.
    auto has = [&](const std::string& end) {
        for (const auto& p : paths)
            if (p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("a.PNG"));
    EXPECT_FALSE(has("b.IMG"));
    EXPECT_FALSE(has("notes.txt"));
    EXPECT_TRUE(has(c->m_filePath.substr(c->m_filePath.rfind('/'))));
    for (const auto& e : c->m_libraryEntries) ASSERT_TRUE(e.colour) << e.path;
}

TEST_F(Artworks, ABrushPresetSavedAsACopyGetsItsTwoPreviews) {
    c->m_info.size = 100;
    command("saveDraw", 1);
    ASSERT_FALSE(c->m_drawPath.empty());
    ASSERT_NE(c->m_drawPath.find(".json"), std::string::npos) << c->m_drawPath;
    // 5 is the length of ".json": a preset x.json has its previews in x.png and xInfo.bytes.
    const std::string colour = c->m_drawPath.substr(0, c->m_drawPath.size() - 5) + ".png";
    const std::string relief = c->m_drawPath.substr(0, c->m_drawPath.size() - 5) + "Info.bytes";
    // The previews take some frames to appear, so this waits for the relief file, but for 200
    // frames at most; if it never comes, the checks below fail instead of the test hanging.
    for (int i = 0; i < 200 && !platform::fileExists(relief); ++i) run.runFrames(1);
    ASSERT_TRUE(platform::fileExists(colour));
    ASSERT_TRUE(platform::fileExists(relief));
    auto bytes = platform::readFile(colour);
    ASSERT_TRUE(bytes);
    auto image = platform::decodePng(*bytes);
    ASSERT_TRUE(image) << image.message();
    EXPECT_EQ(image->width, 500);
    EXPECT_EQ(image->height, 200);
    int painted = 0;
    // Starts at 3 and steps by 4 to read only the alpha of the RGBA pixels. Values up to 20 are
    // not counted as paint, and 2000 is 2 percent of the 500 x 200 pixels.
    for (int i = 3; i < static_cast<int>(image->pixels.size()); i += 4)
        painted += image->pixels[static_cast<std::size_t>(i)] > 20;
    EXPECT_GT(painted, 2000) << "the sample stroke was painted";
}

TEST_F(Artworks, AResumeThatCannotLoadTheAutosaveKeepsTheNextSaveApart) {
    placeAutosave("truncated-autosave.img");
    // The failed resume has to put this empty name back in m_filePath, so that the save below
    // picks a new file and not the autosave.
    c->m_sysInfo.m_filePath.clear();
    command("paper_screen");
    EXPECT_EQ(c->m_filePath, "") << "the painting's own name comes back, not the autosave's";
    stroke(200);
    const std::vector<platform::Image> painted = layerPixels();
    command("save");
    ASSERT_FALSE(c->m_filePath.empty());
    EXPECT_NE(c->m_filePath, autosave());
    auto read = gesso::readArtworkFile(c->m_filePath, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read->layers[0].colour, painted[0].pixels);
}

TEST_F(Artworks, AnAutosaveOpenedAsAFileIsSavedAsANewArtwork) {
    stroke(200);
    platform::TaskHandle saved = c->startTask(c->OnShow(2));
    run.runFrames(3);
    ASSERT_TRUE(platform::fileExists(autosave()));
    c->m_filePath.clear();
    command("paper_b");
    c->openFile(autosave());
    ASSERT_EQ(c->m_width, 900);
    const std::vector<platform::Image> painted = layerPixels();

    command("save");
    EXPECT_NE(c->m_filePath, autosave());
    auto read = gesso::readArtworkFile(c->m_filePath, gesso::artworkKey());
    ASSERT_TRUE(read) << c->m_filePath << ": " << read.message();
    // An autosave is a plain file; saved from the canvas as an artwork, its pixels must be written
    // under the key.
    EXPECT_EQ(read->header.plain, 0);
    EXPECT_EQ(read->layers[0].colour, painted[0].pixels);
    EXPECT_EQ(artworks().size(), 1u);
}

TEST_F(Artworks, AFolderWithTheNextArtworksNameIsPassedOver) {
    // The folder takes the first name, image0.img. The search for a free name must count folders
    // as taken, or the save would try to write a file where a folder stands.
    ASSERT_TRUE(platform::createFolder(c->artworkFolder() + "image0.img"));
    stroke(200);
    command("save");
    EXPECT_EQ(c->m_filePath, c->artworkFolder() + "image1.img");
    EXPECT_TRUE(gesso::readArtworkFile(c->m_filePath, gesso::artworkKey())) << c->str;
}

TEST_F(Artworks, LayersStopAtTheMostAPaintingHoldsAndAllOfThemOpenAgain) {
    c->m_width = 64;
    c->m_height = 48;
    c->onSetPaper("");
    ASSERT_EQ(c->m_layerList.size(), 1u);
    while (c->m_layerList.size() < static_cast<std::size_t>(gesso::kMaxArtworkLayers)) {
        const std::size_t before = c->m_layerList.size();
        command("add_layer", 0);
        // Also ends the loop: without it, a command that adds nothing would be repeated for ever.
        ASSERT_EQ(c->m_layerList.size(), before + 1);
    }
    const int current = c->layer_id;
    const std::size_t records = c->m_layerInfoList.size();
    command("add_layer", 1);
    EXPECT_EQ(c->m_layerList.size(), static_cast<std::size_t>(gesso::kMaxArtworkLayers)) << "nothing is added";
    EXPECT_EQ(c->layer_id, current);
    EXPECT_EQ(c->m_layerInfoList.size(), records) << "and nothing is recorded";
    EXPECT_NE(c->str.find(std::to_string(gesso::kMaxArtworkLayers)), std::string::npos) << c->str;

    command("save");
    const std::string path = c->m_filePath;
    command("paper_b");
    c->m_filePath = path;
    command("load");
    EXPECT_EQ(c->m_width, 64);
    // If the reader allowed fewer layers than the canvas, a full painting could be saved but not
    // opened again.
    EXPECT_EQ(c->m_layerList.size(), static_cast<std::size_t>(gesso::kMaxArtworkLayers)) << c->str;
}

TEST_F(Artworks, HeaderValuesOutOfRangeOpenWithDefaultsAndAreSavedRepaired) {
    placeAutosave("bad-header-values.img");
    c->m_filePath = autosave();
    command("load");
    ASSERT_EQ(c->m_width, 2) << c->str;
    EXPECT_EQ(c->m_canvasType, 0);
    EXPECT_EQ(c->m_sysInfo.paper_type, 0);
    EXPECT_FLOAT_EQ(c->m_sysInfo.m_smoothess, 0.83f);
    EXPECT_FLOAT_EQ(c->m_sysInfo._map_scale, 0.79f);
    EXPECT_FLOAT_EQ(c->m_sysInfo._metallic, 0.5f) << "a value in range stays";

    command("save");
    auto read = gesso::readArtworkFile(c->m_filePath, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
    auto bytes = platform::readFile(c->m_filePath);
    ASSERT_TRUE(bytes);
    // The bytes are read directly, because a reader that replaces bad values with defaults would
    // hide a file still holding them. memcpy takes the four bytes from an offset of whatever
    // alignment, in the byte order of the machine.
    auto int32At = [&](std::size_t at) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes->data() + at, 4);
        return v;
    };
    auto floatAt = [&](std::size_t at) { return std::bit_cast<float>(int32At(at)); };
    EXPECT_EQ(int32At(8), 0) << "canvas type as written";
    EXPECT_EQ(int32At(12), 0) << "paper type as written";
    EXPECT_FLOAT_EQ(floatAt(28), 0.83f) << "gloss as written";
    EXPECT_FLOAT_EQ(floatAt(36), 0.79f) << "map scale as written";
}

TEST_F(Artworks, AFileToOpenThatIsNotThereSaysSoAndChangesNothing) {
    stroke(200);
    const std::vector<platform::Image> before = layerPixels();
    ASSERT_TRUE(platform::createFolder(run.folders().file("folder.png")));
    struct Case {
        std::string path;
        const char* note;
    };
    for (const Case& k : {Case{run.folders().file("missing.img"), "Cannot open: The file does not exist"},
                          Case{run.folders().file("missing.png"), "Cannot open: The file does not exist"},
                          Case{run.folders().file("folder.png"), "Cannot open: It is a folder, not a file"}}) {
        SCOPED_TRACE(k.path);
        c->str.clear();
        c->openFile(k.path);
        run.runFrames(3);
        EXPECT_EQ(c->str, k.note);
        // A failed open must not leave its name behind, or the next save would go to that path.
        EXPECT_TRUE(c->m_filePath.empty());
        EXPECT_EQ(layerPixels()[0].pixels, before[0].pixels);
    }
}

TEST_F(Artworks, NotesOfFailedSavesAndOpensSpeakTheInterfaceLanguage) {
    LanguageChoice chinese(platform::Language::ChineseSimplified);
    placeAutosave("truncated-autosave.img");
    c->m_filePath = autosave();
    command("load");
    EXPECT_EQ(c->str, "无法打开: 文件不完整");

    // The work folder lies under a file, so the artwork folder cannot be made.
    testing_support::writeFileBytes(run.folders().file("plain"), "x");
    c->m_sysInfo.workPath = run.folders().file("plain") + "/";
    c->m_filePath.clear();
    stroke(200);
    command("save");
    EXPECT_EQ(c->str, "保存失败: 无法使用该文件夹");
    command("saveToPNG", 6);
    EXPECT_EQ(c->str, "保存失败: 无法使用该文件夹");
    c->m_width = 64;
    c->m_height = 48;
    c->onSetPaper("");
    // Counts from 1 because onSetPaper leaves one layer, so the loop ends at the limit and the
    // next add is refused.
    for (int i = 1; i < gesso::kMaxArtworkLayers; ++i) command("add_layer", 0);
    command("add_layer", 1);
    EXPECT_EQ(c->str, "图层数已达上限: " + std::to_string(gesso::kMaxArtworkLayers));
}

namespace {

struct RuntimeChoice {
    explicit RuntimeChoice(platform::RuntimePlatform p) { platform::setRuntimePlatform(p); }
    ~RuntimeChoice() { platform::setRuntimePlatform(std::nullopt); }
};

std::vector<std::string> artworkFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    // With the error_code, a folder that does not exist gives an empty list instead of an
    // exception. _save.img also ends in .img and would be counted.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".img") found.push_back(entry.path().string());
    return found;
}

}  // namespace

// On a bundle platform start-up waits some frames for its shader bundle before it makes the first
// layer. A save or an autosave then has nothing to write: it is refused without a note and leaves
// the file name as it was, so the first real save is the usual one.
TEST(ArtworkBeforeStartUp, SavesInTheFramesBeforeTheFirstLayerWriteNothing) {
    // Made before the run and so destroyed after it: the run sees Android from its building to its
    // end.
    RuntimeChoice android(platform::RuntimePlatform::Android);
    PaintingRun run(1280, 800);
    // buildScene instead of startPainting, which would run on until the first layer exists.
    ASSERT_TRUE(run.buildScene()) << run.error();
    run.runFrames(1);
    bufferTemp& c = run.canvas();
    ASSERT_TRUE(c.m_layerList.empty()) << "the test needs the frames before the first layer";
    const std::string lib = run.dataPath() + "/lib";
    for (const char* command : {"save", "save_as"}) {
        SCOPED_TRACE(command);
        c.m_button_t = 0;
        c.onButton(command);
        run.runFrames(1);
        EXPECT_TRUE(artworkFilesIn(lib).empty());
        EXPECT_TRUE(c.m_filePath.empty());
        EXPECT_EQ(c.str.find("Save failed"), std::string::npos) << c.str;
    }
    c.startAutosave();
    run.runFrames(1);
    EXPECT_FALSE(platform::fileExists(lib + "/_save.img"));

    ASSERT_TRUE(run.startPainting()) << run.error();
    ASSERT_FALSE(c.m_layerList.empty());
    c.m_button_t = 0;
    c.onButton("save");
    run.runFrames(3);
    EXPECT_EQ(artworkFilesIn(lib).size(), 1u);
}
