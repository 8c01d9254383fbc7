#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/bundle_keys.h"
#include "documents/artwork_file.h"
#include "platform/codecs/png_codec.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/gpu/texture.h"
#include "tests/canvas/canvas_fixture.h"

using gesso::bufferTemp;
using testing_support::PaintingRun;

namespace {

class Artworks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.startPainting()) << run.error();
        c = &run.canvas();
        c->m_info.size = 30;
        run.runFrames(1);
    }
    void command(const std::string& name, int frames = 3) {
        c->m_button_t = 0;
        c->onButton(name);
        run.runFrames(frames);
    }
    // A short stroke straight through the canvas, posted as the input would.
    void stroke(float y) {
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
        auto files = platform::listFolder(c->artworkFolder(), "*.img");
        return files ? *files : std::vector<std::string>{};
    }
    std::vector<platform::Image> layerPixels() {
        std::vector<platform::Image> out;
        for (const auto& l : c->m_layerList) {
            out.push_back(platform::readTexture(*l->layer));
            out.push_back(platform::readTexture(*l->data));
        }
        return out;
    }

    PaintingRun run{900, 600, 221};
    bufferTemp* c = nullptr;
};

}  // namespace

TEST_F(Artworks, APaintingOfThreeLayersSavedAndLoadedGivesTheSamePixels) {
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
    ASSERT_EQ(c->m_width, 600);
    c->m_filePath = path;
    command("load");
    EXPECT_EQ(c->m_width, 900);
    EXPECT_EQ(c->m_height, 600);
    ASSERT_EQ(c->m_layerList.size(), 3u);
    const std::vector<platform::Image> after = layerPixels();
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].pixels, before[i].pixels) << "image " << i;
    EXPECT_EQ(c->layer_id, 0);
}

TEST_F(Artworks, SaveTwiceWritesOneFileAndSaveAsANewOne) {
    stroke(200);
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
    run.runFrames(2);
    EXPECT_FALSE(platform::fileExists(autosave));
    stroke(500);
    run.runFrames(2);
    EXPECT_EQ(c->draw_count, 0) << "the count starts again";
    ASSERT_TRUE(platform::fileExists(autosave));
    EXPECT_FALSE(platform::fileExists(platform::persistentDataPath() + "/lib/_save.temp"));
    auto read = gesso::readArtworkFile(autosave, gesso::artworkKey());
    ASSERT_TRUE(read) << read.message();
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
    platform::Image picture(1200, 800);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = static_cast<std::uint8_t>(x % 256);
            p[1] = static_cast<std::uint8_t>(y % 256);
            p[2] = 80;
            p[3] = 255;
        }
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
    ASSERT_TRUE(platform::writeFile(lib + "a.PNG", *png));
    ASSERT_TRUE(platform::writeFile(lib + "b.IMG", *png));
    ASSERT_TRUE(platform::writeFile(lib + "notes.txt", *png));
    command("showImage", 12);
    std::vector<std::string> paths;
    for (const auto& e : c->m_libraryEntries) paths.push_back(e.path);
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
    const std::string colour = c->m_drawPath.substr(0, c->m_drawPath.size() - 5) + ".png";
    const std::string relief = c->m_drawPath.substr(0, c->m_drawPath.size() - 5) + "Info.bytes";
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
    for (int i = 3; i < static_cast<int>(image->pixels.size()); i += 4) painted += image->pixels[static_cast<std::size_t>(i)] > 20;
    EXPECT_GT(painted, 2000) << "the sample stroke was painted";
}
