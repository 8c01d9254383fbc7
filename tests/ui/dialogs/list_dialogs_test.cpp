// The list dialogs on the real painting scene: the artwork library's carousel (open by pulling up,
// discard by pulling down and holding, then confirming), the brush preset gallery (its entries and
// previews, deleting by pulling left, choosing by scrolling to rest), the wheel and Escape, and the
// layer menu's thumbnails.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/buffer_temp.h"
#include "platform/codecs/png_codec.h"
#include "platform/engine/engine.h"
#include "platform/files/app_folders.h"
#include "platform/files/file_system.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "app/painting_scene.h"
#include "brushes/brush_preset_file.h"
#include "platform/overlay/button_element.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/text_element.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/builtin_resources.h"
#include "platform/scene/scene.h"
#include "tests/support/temp_dir.h"
#include "ui/dialogs/layer_row.h"
#include "ui/dialogs/ui_dlg.h"
#include "ui/dialogs/ui_menu.h"

namespace gesso {
namespace {

namespace fs = std::filesystem;
using platform::SceneObject;

// The painting scene on a 1280 x 800 headless screen, started.
class ListDialogs : public ::testing::Test {
protected:
    // The data and cache folders are redirected before the engine and the scene exist, so that
    // what the tests save lands in the temporary folder. Without a headless GPU the test is
    // skipped: the body does not run and m_canvas stays null.
    void SetUp() override {
        platform::setPersistentDataPath(m_dir.file("data"));
        platform::setTemporaryCachePath(m_dir.file("cache"));
        platform::EngineConfig config;
        config.headless = true;
        config.screenWidth = 1280;
        config.screenHeight = 800;
        config.dpi = 96;
        auto made = platform::Engine::create(config);
        if (!made) GTEST_SKIP() << "no headless GPU: " << made.message();
        m_engine = std::move(*made);
        // The static coordinate helpers work on this scene, so it is set before the scene is built
        // and before a test converts a point.
        bufferTemp::setCoordinateScene(&m_engine->scene());
        buildPaintingScene(m_engine->scene());
        SceneObject* buffer = scene().find("buffer");
        m_canvas = buffer ? buffer->getComponent<bufferTemp>() : nullptr;
        ASSERT_NE(m_canvas, nullptr);
        // The wait is bounded, so a start-up that never finishes fails the assertion below instead
        // of hanging.
        for (int i = 0; i < 60 && !m_canvas->startupFinished(); ++i) m_engine->runFrame();
        ASSERT_TRUE(m_canvas->startupFinished());
        frames(20);
    }
    void TearDown() override {
        // The static scene pointer is cleared before the engine that owns the scene goes, so it
        // never points to a destroyed scene. After a skipped set-up both steps do nothing harmful.
        bufferTemp::setCoordinateScene(nullptr);
        m_engine.reset();
    }

    platform::Scene& scene() { return m_engine->scene(); }
    bufferTemp& c() { return *m_canvas; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->runFrame();
    }
    // A command as a tap sends it, past the input cool-down.
    void command(const std::string& text, int after = 2) {
        c().m_button_t = 0;
        c().onButton(text);
        frames(after);
    }
    // A destroyed object can still be found by name while its removal is pending, so such a dialog
    // counts as closed and gives null.
    ui_dlg* dialog(const std::string& name) {
        SceneObject* o = scene().find(name);
        return o && !o->destroyPending() ? o->getComponent<ui_dlg>() : nullptr;
    }
    // The .img files of the library folder, without those whose name begins with an underscore.
    // They are sorted because a directory iterator promises no order.
    std::vector<std::string> artworks() {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(m_dir.file("data") + "/lib"))
            if (e.path().extension() == ".img" && e.path().filename().string()[0] != '_')
                found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Two saved artworks, and the library open on them.
    ui_dlg& openLibraryOnTwoArtworks() {
        // Each "save_as" makes a file of its own, which is why two of them give two entries.
        command("save_as", 3);
        command("save_as", 3);
        EXPECT_EQ(artworks().size(), 2u);
        command("showImage", 40);
        ui_dlg* library = dialog("ui_lib");
        EXPECT_NE(library, nullptr);
        return *library;
    }
    // The screen point of an item's centre.
    static platform::Vec2 screenPointOf(const SceneObject& item) {
        // The item's world position is in game units; the result is in the screen pixels that
        // onMouse takes.
        const platform::Vec3 p = item.transform().position();
        return {bufferTemp::gameXtoScreen(p.x), bufferTemp::gameYtoScreen(p.y)};
    }
    // A press at the point, then a drag by (dx, dy) pixels in steps, a frame after each, as the
    // per-frame step hands them over.
    void drag(ui_dlg& d, platform::Vec2 from, float dx, float dy, int steps = 8) {
        // The third argument is the phase of the pointer: 1 is the press, 6 a move with the button
        // held, and 5, sent by release(), the end. The drag leaves the button held, so a test can
        // let time pass before it releases. The loop stops early when the pull has made the dialog
        // close.
        d.onMouse(from.x, from.y, 1, 0);
        frames(1);
        for (int i = 1; i <= steps && !d.object().destroyPending(); ++i) {
            // Steps are equal parts of the way: 80 pixels in 8 steps move to 10, 20 and so on up
            // to 80.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            d.onMouse(from.x + t * dx, from.y + t * dy, 6, 0);
            frames(1);
        }
    }
    void release(ui_dlg& d, platform::Vec2 at) { d.onMouse(at.x, at.y, 5, 0); }
    // Input events as the headless script delivers them, each `type` line at the frame after
    // the current one plus its offset.
    void scriptInput(const std::vector<std::pair<int, std::string>>& events) {
        std::string text;
        // Each pair holds the inside of a JSON object without its braces and frame. At frame 100,
        // offsets 0 and 1 become frames 101 and 102, so no event falls on a frame that has already
        // begun.
        for (const auto& [offset, fields] : events)
            text += "{\"frame\": " + std::to_string(m_engine->frameIndex() + 1 + offset) + ", " + fields + "}\n";
        auto script = platform::parseInputScript(text);
        ASSERT_TRUE(script) << script.message();
        m_engine->setScript(std::move(*script));
    }

    // Declared before the engine, so the folder is destroyed after it. m_canvas does not own its
    // component, which belongs to the scene and is gone once TearDown resets the engine.
    testing_support::TempDir m_dir;
    std::unique_ptr<platform::Engine> m_engine;
    bufferTemp* m_canvas = nullptr;
};

// [SECTION] The library ----------------------------------------------------------------------------

TEST_F(ListDialogs, TheLibraryListsTheArtworksAndAPullUpShortOfHalfOpensNothing) {
    ui_dlg& library = openLibraryOnTwoArtworks();
    ASSERT_EQ(library.m_list.size(), 2u);
    const std::string before = c().m_filePath;
    // m_index may be -1 when no entry is chosen; the first one is taken then.
    SceneObject* item = library.m_list[static_cast<std::size_t>(std::max(library.m_index, 0))];
    const platform::Vec2 at = screenPointOf(*item);
    const float h = library.m_rect.height;
    // The difference of two converted points drops the offset and keeps the scale with its sign,
    // so a positive distance means up in the game whichever way screen y runs.
    const float pixelsPerUnit = bufferTemp::gameYtoScreen(1) - bufferTemp::gameYtoScreen(0);
    // 0.4 of the item's height stays below the half at which an artwork opens.
    drag(library, at, 0, 0.4f * h * pixelsPerUnit);
    EXPECT_EQ(library.m_t, -1) << "armed, nothing triggered";
    ASSERT_NE(library.m_note_text, nullptr) << "the note came with the first drag";
    EXPECT_EQ(library.m_note_text->text(), "Open the artwork, release any cancellation actions.");
    const float pulled = item->transform().localPosition().y;
    // The item follows the pointer one to one, within a twentieth of its height.
    EXPECT_NEAR(pulled, 0.4f * h, 0.05f * h);
    release(library, at);
    frames(1);
    // Read after a single frame and again after thirty more: the fall must begin at once and must
    // also end at the resting place.
    const float afterOne = item->transform().localPosition().y;
    EXPECT_LT(afterOne, 0.9f * pulled) << "the item falls back";
    frames(30);
    EXPECT_LT(std::abs(item->transform().localPosition().y), 0.01f * h);
    EXPECT_EQ(c().m_filePath, before);
    EXPECT_NE(dialog("ui_lib"), nullptr) << "the library stays open";
}

TEST_F(ListDialogs, PullingAnArtworkPastHalfUpOpensItOnceAndClosesTheLibrary) {
    ui_dlg& library = openLibraryOnTwoArtworks();
    ASSERT_EQ(library.m_list.size(), 2u);
    // The artwork that is not the one on the canvas.
    const int index = library.m_list[0]->name() == c().m_filePath ? 1 : 0;
    const std::string chosen = library.m_list[static_cast<std::size_t>(index)]->name();
    ASSERT_NE(chosen, c().m_filePath);
    // The choice is set by hand and relist() lays the items out around it. The screen point is
    // taken only after the frames, when the item is where the drag has to start.
    library.m_index = index;
    library.relist();
    frames(2);
    const platform::Vec2 at = screenPointOf(*library.m_list[static_cast<std::size_t>(index)]);
    const float h = library.m_rect.height;
    const float pixelsPerUnit = bufferTemp::gameYtoScreen(1) - bufferTemp::gameYtoScreen(0);
    drag(library, at, 0, 0.6f * h * pixelsPerUnit);
    // m_t was -1 while a pull had triggered nothing; 0 shows that this one has done its work. The
    // opening happens during the drag, since no release has been sent yet.
    EXPECT_EQ(library.m_t, 0);
    EXPECT_EQ(c().m_filePath, chosen) << "the artwork is open";
    // Further movement in the same pull triggers nothing more.
    library.onMouse(at.x, at.y + 0.65f * h * pixelsPerUnit, 6, 0);
    EXPECT_EQ(library.m_t, 0);
    frames(25);
    EXPECT_EQ(dialog("ui_lib"), nullptr) << "the library closed after opening";
    // The note's button and the dimming are scene objects of their own, so each is checked to have
    // gone with the dialog.
    EXPECT_EQ(scene().find("note_ui_list_button"), nullptr);
    EXPECT_EQ(scene().find("ui_dlg_mask"), nullptr);
}

TEST_F(ListDialogs, APullDownReleasedEarlyKeepsTheFileAndAHeldOneDiscardsAfterTheConfirmation) {
    ui_dlg& library = openLibraryOnTwoArtworks();
    const float h = library.m_rect.height;
    const float pixelsPerUnit = bufferTemp::gameYtoScreen(1) - bufferTemp::gameYtoScreen(0);
    library.m_index = 0;
    library.relist();
    frames(2);
    const std::string first = library.m_list[0]->name();
    platform::Vec2 at = screenPointOf(*library.m_list[0]);

    // Released within 0.3 s: nothing is deleted.
    drag(library, at, 0, -0.4f * h * pixelsPerUnit, 3);
    // Pulling down reacts at 0.4 of the height, a distance at which pulling up still leaves m_t at
    // -1. The value 1 marks the discard as waiting to be held.
    EXPECT_EQ(library.m_t, 1);
    release(library, at);
    frames(30);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(library.m_type, 0);

    // Held: the confirmation waits; a press elsewhere cancels it and takes the button away.
    library.m_t = 0;
    // The state of the last pull was cleared by hand; the point is read again because the item has
    // moved since.
    at = screenPointOf(*library.m_list[0]);
    drag(library, at, 0, -0.4f * h * pixelsPerUnit, 3);
    // No release is sent, so the passing frames alone count as holding. m_type becomes 2 when the
    // discard waits for its confirmation, and the limit of 30 frames turns a missing change into a
    // failure.
    for (int i = 0; i < 30 && library.m_type != 2; ++i) frames(1);
    ASSERT_EQ(library.m_type, 2) << "the discard is armed after 0.3 s";
    ASSERT_NE(library.m_note_button, nullptr);
    EXPECT_TRUE(library.m_note_button->activeSelf());
    // A new press while the confirmation waits is the cancellation. It takes effect within the
    // call, so m_type and the button are checked without running a frame.
    library.onMouse(at.x, at.y, 1, 0);
    EXPECT_EQ(library.m_type, 0);
    EXPECT_FALSE(library.m_note_button->activeSelf()) << "a cancelled discard cannot be confirmed";
    release(library, at);
    frames(30);
    EXPECT_TRUE(fs::exists(first));

    // Held again and confirmed with "drop": the file and its entry go.
    library.m_t = 0;
    at = screenPointOf(*library.m_list[0]);
    drag(library, at, 0, -0.4f * h * pixelsPerUnit, 3);
    for (int i = 0; i < 30 && library.m_type != 2; ++i) frames(1);
    ASSERT_EQ(library.m_type, 2);
    // The confirmation goes through the canvas's command handler and not through the dialog.
    command("drop", 2);
    EXPECT_FALSE(fs::exists(first));
    ASSERT_EQ(library.m_list.size(), 1u);
    EXPECT_NE(library.m_list[0]->name(), first);
    // With its entry gone the library has no selection, which -1 stands for; an old index would
    // now point at the other artwork.
    EXPECT_EQ(library.m_index, -1);
}

TEST_F(ListDialogs, ADiscardThatFailsShowsWhyAndKeepsTheEntry) {
    ui_dlg& library = openLibraryOnTwoArtworks();
    // A folder with a file in it cannot be deleted as a file, whoever runs the test.
    const std::string stuck = m_dir.file("stuck.img");
    fs::create_directories(stuck);
    testing_support::writeFileBytes(fs::path(stuck) / "inside", "x");
    // An item's name is the path of its file. Renaming the item and setting m_str aims the discard
    // at the folder without playing the gesture.
    library.m_list[0]->setName(stuck);
    library.m_index = 0;
    library.m_str = stuck;
    command("drop", 1);
    EXPECT_TRUE(fs::exists(stuck));
    // The entry must go only when the file does, or the list would no longer match the disk.
    EXPECT_EQ(library.m_list.size(), 2u);
    EXPECT_NE(c().str.find("Cannot delete"), std::string::npos) << c().str;
}

TEST_F(ListDialogs, TheLibrarysFirstChoiceSelectsWithoutTouchingTheArtworkThatSaveWrites) {
    // A picture in the library.
    fs::create_directories(m_dir.file("data") + "/lib");
    const std::string picture = m_dir.file("data") + "/lib/photo.png";
    platform::Image image;
    image.width = 64;
    image.height = 48;
    image.pixels.assign(64 * 48 * 4, 200);
    auto png = platform::encodePng(image);
    ASSERT_TRUE(png);
    ASSERT_TRUE(platform::writeFile(picture, *png));
    // The bytes are kept from before any save, so that a later write to the picture shows even if
    // the file still exists.
    const std::string pictureBytes = testing_support::readFileBytes(picture);

    command("save_as", 3);
    const std::string artwork = c().m_filePath;
    ASSERT_FALSE(artwork.empty());

    // The first call only records the path in m_librarySelection; a second call with the same path
    // opens it. m_filePath must not move on the first, because "save" writes to it.
    c().onLoadImage(picture);
    EXPECT_EQ(c().m_filePath, artwork) << "a selection is not an open";
    EXPECT_EQ(c().m_librarySelection, picture);
    c().onLoadImage(picture);
    frames(5);
    // 64 is the width of the picture written above, so the canvas has taken its size.
    EXPECT_EQ(c().m_width, 64) << "the second choice imports the picture";
    const std::string artworkBytes = testing_support::readFileBytes(artwork);

    // After the import neither old file is a valid target: the picture is a source and the artwork
    // is another painting. The save has to choose a new path.
    command("save", 3);
    EXPECT_EQ(testing_support::readFileBytes(picture), pictureBytes) << "a picture is never written over";
    EXPECT_EQ(testing_support::readFileBytes(artwork), artworkBytes) << "nor the artwork that was open before";
    EXPECT_NE(c().m_filePath, artwork);
    // Saving a painting named by a picture makes a new artwork instead.
    c().m_filePath = picture;
    command("save", 3);
    EXPECT_EQ(testing_support::readFileBytes(picture), pictureBytes);
    // The save must replace the picture's path with one that ends in .img, or each later save
    // would aim at the picture again.
    EXPECT_TRUE(c().m_filePath.ends_with(".img")) << c().m_filePath;
}

// [SECTION] The brush preset gallery ---------------------------------------------------------------

// The user's presets folder with: "a.json" and its colour preview, "b.json" with no colour preview
// and both relief files, whose Info.bytes one is 7 x 3 and Info.png one 5 x 2.
std::string writeUserPresets(const std::string& data, const std::string& presetText) {
    const std::string folder = data + "/draw/";
    fs::create_directories(folder);
    // The files have different widths so that the width alone tells which was loaded: 9 is a.png,
    // 7 is bInfo.bytes and 5 is bInfo.png. The .bytes file holds PNG data too, under another
    // extension.
    auto pngOf = [](int w, int h, std::uint8_t v) {
        platform::Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<std::size_t>(w * h * 4), v);
        auto png = platform::encodePng(image);
        return std::string(png->begin(), png->end());
    };
    testing_support::writeFileBytes(folder + "a.json", presetText);
    testing_support::writeFileBytes(folder + "a.png", pngOf(9, 4, 120));
    testing_support::writeFileBytes(folder + "b.json", presetText);
    testing_support::writeFileBytes(folder + "bInfo.bytes", pngOf(7, 3, 90));
    testing_support::writeFileBytes(folder + "bInfo.png", pngOf(5, 2, 60));
    return folder;
}

// Gives null when the item lacks a renderer, a material or the named texture. The pointer does not
// own the texture and is meant for an immediate check.
const platform::Texture* itemTexture(const SceneObject& item, const std::string& name) {
    auto* r = item.getComponent<platform::MeshRenderer>();
    return r && r->material() ? r->material()->getTexture(name).get() : nullptr;
}

TEST_F(ListDialogs, TheGalleryListsBuiltInThenUserPresetsWithTheirPreviewsAndOpensOnce) {
    // A built-in preset's text serves as the content of the user's files, so they are valid
    // presets. They are written before the gallery opens, so that its list can hold them.
    auto text = c().brushesList->text("draw0");
    ASSERT_TRUE(text);
    const std::string folder = writeUserPresets(m_dir.file("data"), std::string(text->begin(), text->end()));
    command("showDraw", 1);
    command("showDraw", 80);
    // Objects are counted because find() hands back a single match and would not reveal a second
    // gallery.
    int galleries = 0;
    for (const auto& o : scene().objects())
        if (o->name() == "ui_showDraw" && !o->destroyPending()) ++galleries;
    EXPECT_EQ(galleries, 1) << "opening it while it is open does nothing";
    ui_dlg* gallery = dialog("ui_showDraw");
    ASSERT_NE(gallery, nullptr);

    // The expected list is built from the package: names containing "Info" belong to previews and
    // are left out, and the prefix "data:" tells a built-in preset from a file path.
    std::vector<std::string> expected;
    for (const std::string& name : c().brushesList->names(platform::AssetKind::Text))
        if (name.find("Info") == std::string::npos) expected.push_back("data:" + name);
    // Also the index of the first user preset: a.json is at builtIn and b.json at builtIn + 1.
    const std::size_t builtIn = expected.size();
    EXPECT_GE(builtIn, 10u);
    expected.push_back(folder + "a.json");
    expected.push_back(folder + "b.json");
    EXPECT_EQ(gallery->itemPaths(), expected);

    // Built-in previews are the package's pictures: 500 x 200, as the replay paints them.
    const platform::Texture* builtInColour = itemTexture(*gallery->m_list[0], "_Texture2D");
    ASSERT_NE(builtInColour, nullptr);
    EXPECT_EQ(builtInColour->width(), 500);
    EXPECT_EQ(itemTexture(*gallery->m_list[0], "_tex")->width(), 500);
    // a: its own colour preview; b: none (one blank pixel), and the Info.bytes relief.
    EXPECT_EQ(itemTexture(*gallery->m_list[builtIn], "_Texture2D")->width(), 9);
    EXPECT_EQ(itemTexture(*gallery->m_list[builtIn + 1], "_Texture2D")->width(), 1);
    // Width 7 and not 5 shows that the .bytes relief wins when both files are there.
    EXPECT_EQ(itemTexture(*gallery->m_list[builtIn + 1], "_tex")->width(), 7);

    // The selected entry is the current brush, on the middle line.
    const auto at = std::find(expected.begin(), expected.end(), c().m_drawPath);
    ASSERT_NE(at, expected.end());
    EXPECT_EQ(gallery->m_index, static_cast<int>(at - expected.begin()));
    // The middle line is y = 0, so the chosen item lies within half its height of it.
    EXPECT_LT(std::abs(gallery->m_list[static_cast<std::size_t>(gallery->m_index)]->transform().position().y),
              0.5f * gallery->m_rect.height);
    // The frame slid in to the screen's left edge.
    EXPECT_NEAR(gallery->m_button->transform().position().x, -0.5f * bufferTemp::getScreenWidthInGame(), 0.2f);
}

TEST_F(ListDialogs, ASecondTapOnTheActiveToolOpensTheGallery) {
    command("draw", 3);
    EXPECT_EQ(dialog("ui_showDraw"), nullptr) << "the first tap only chooses the tool";
    // The first of these changes the active tool, so only the second finds its tool already
    // active.
    command("e", 3);
    command("e", 3);
    EXPECT_NE(dialog("ui_showDraw"), nullptr);
}

TEST_F(ListDialogs, WithoutABrushPackageTheGalleryListsOnlyUserPresets) {
    auto text = c().brushesList->text("draw0");
    ASSERT_TRUE(text);
    const std::string folder = writeUserPresets(m_dir.file("data"), std::string(text->begin(), text->end()));
    // The package goes only after its text was copied into the user's files and before the gallery
    // is opened.
    c().brushesList.reset();
    command("showDraw", 60);
    ui_dlg* gallery = dialog("ui_showDraw");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->itemPaths(), (std::vector<std::string>{folder + "a.json", folder + "b.json"}));
}

TEST_F(ListDialogs, APresetPulledLeftIsDeletedWithItsPreviewsAndABuiltInOneStays) {
    auto text = c().brushesList->text("draw0");
    ASSERT_TRUE(text);
    const std::string folder = writeUserPresets(m_dir.file("data"), std::string(text->begin(), text->end()));
    command("showDraw", 80);
    ui_dlg* gallery = dialog("ui_showDraw");
    ASSERT_NE(gallery, nullptr);
    const float w = gallery->m_rect.width;
    const float pixels = bufferTemp::gameXtoScreen(1) - bufferTemp::gameXtoScreen(0);
    // Makes the entry the current one, lets the layout settle, pulls it left by 0.8 of its width
    // and releases. The point is read after relist(), since each deletion moves the items.
    auto pullLeft = [&](int index) {
        gallery->m_index = index;
        gallery->relist();
        frames(3);
        const platform::Vec2 at = screenPointOf(*gallery->m_list[static_cast<std::size_t>(index)]);
        drag(*gallery, at, -0.8f * w * pixels, 0, 6);
        release(*gallery, at);
        frames(2);
    };
    // Taken before the first pull, because the list itself shrinks. The last entry is b.json,
    // which has both relief files to delete with it.
    const std::size_t count = gallery->m_list.size();
    pullLeft(static_cast<int>(count) - 1);
    EXPECT_EQ(gallery->m_list.size(), count - 1) << "deleted at once, without confirmation";
    for (const char* file : {"b.json", "bInfo.bytes", "bInfo.png"}) EXPECT_FALSE(fs::exists(folder + file)) << file;
    EXPECT_TRUE(fs::exists(folder + "a.json"));

    // The same gesture on a built-in preset must change nothing, as it has no file in the user's
    // folder.
    pullLeft(0);
    EXPECT_EQ(gallery->m_list.size(), count - 1) << "a built-in preset is never deleted";
    EXPECT_TRUE(gallery->m_list[0]->name().starts_with("data:"));
}

TEST_F(ListDialogs, ScrollingTheGalleryToRestOnAnotherPresetMakesItTheBrushAndEscapeClosesIt) {
    command("showDraw", 80);
    ui_dlg* gallery = dialog("ui_showDraw");
    ASSERT_NE(gallery, nullptr);
    const std::string before = c().m_drawPath;
    const int index = gallery->m_index;
    ASSERT_GE(index, 0);
    // The wheel moves two entries on from the current one, so two must follow it.
    ASSERT_LT(index + 2, static_cast<int>(gallery->m_list.size()));

    // Two notches of the wheel down: two presets further.
    scriptInput({{0, R"("type": "mouse_move", "x": 300, "y": 400)"},
                 {1, R"("type": "wheel", "delta": -1)"},
                 {3, R"("type": "wheel", "delta": -1)"}});
    // Long enough for the last event and for the list to come to rest, which is when the preset is
    // chosen.
    frames(40);
    const std::string chosen = gallery->m_list[static_cast<std::size_t>(index + 2)]->name();
    EXPECT_NE(chosen, before);
    EXPECT_EQ(c().m_drawPath, chosen);
    // Dropping the five characters of "data:" gives the name in the package: "data:draw0" becomes
    // "draw0".
    auto preset = c().brushesList->text(chosen.substr(5));
    ASSERT_TRUE(preset);
    auto info = parseBrushPreset(std::string(preset->begin(), preset->end()));
    ASSERT_TRUE(info);
    // The path alone would not show that the preset was applied, so a field of the live brush is
    // compared with the parsed file.
    EXPECT_EQ(c().m_info.m_shapeName, info->m_shapeName) << "the brush is the preset at rest";

    // A drag by one row and a release: at rest, the preset on the middle line.
    const float h = gallery->m_rect.height;
    const float pixels = bufferTemp::gameYtoScreen(1) - bufferTemp::gameYtoScreen(0);
    // The x comes from an item of the column and the y from the middle line, so the press lands on
    // the list wherever it has scrolled.
    const platform::Vec2 at{bufferTemp::gameXtoScreen(gallery->m_list[0]->transform().position().x),
                            bufferTemp::gameYtoScreen(0)};
    // Pulling the list down by one row brings the entry before to the middle line: from index + 2
    // back to index + 1.
    drag(*gallery, at, 0, -1.0f * h * pixels, 6);
    release(*gallery, at);
    frames(60);
    EXPECT_EQ(c().m_drawPath, gallery->m_list[static_cast<std::size_t>(index + 1)]->name());

    scriptInput({{0, R"("type": "key_down", "key": "escape")"}, {1, R"("type": "key_up", "key": "escape")"}});
    frames(3);
    EXPECT_EQ(dialog("ui_showDraw"), nullptr);
    EXPECT_EQ(scene().find("ui_dlg_mask"), nullptr) << "no dimming stays behind";
}

TEST_F(ListDialogs, ATapBesideTheGalleryClosesItAlsoRightAfterAPresetWasChosen) {
    command("showDraw", 80);
    ASSERT_NE(dialog("ui_showDraw"), nullptr);
    SceneObject* mask = scene().find("ui_dlg_mask");
    ASSERT_NE(mask, nullptr);
    // The choice at rest sends "saveSystemInfo", which starts the input cool-down.
    c().m_button_t = 150;
    // The press goes straight to the mask, since command() would clear the cool-down set above.
    // The point lies beside the gallery, which stands at the left edge.
    c().pressOnCollider(*mask, {1000, 600});
    frames(2);
    EXPECT_EQ(dialog("ui_showDraw"), nullptr);
    EXPECT_EQ(scene().find("ui_dlg_mask"), nullptr);
}

TEST_F(ListDialogs, APresetPulledRightIsTakenForItsSettingsAndTheGalleryCloses) {
    command("showDraw", 80);
    ui_dlg* gallery = dialog("ui_showDraw");
    ASSERT_NE(gallery, nullptr);
    // The entry after the current one is used, so that the changed m_drawPath proves the pull
    // chose it.
    const int index = gallery->m_index + 1;
    ASSERT_LT(index, static_cast<int>(gallery->m_list.size()));
    gallery->m_index = index;
    gallery->relist();
    frames(3);
    const std::string chosen = gallery->m_list[static_cast<std::size_t>(index)]->name();
    const float pixels = bufferTemp::gameXtoScreen(1) - bufferTemp::gameXtoScreen(0);
    const platform::Vec2 at = screenPointOf(*gallery->m_list[static_cast<std::size_t>(index)]);
    drag(*gallery, at, 1.8f * gallery->m_rect.width * pixels, 0, 8);
    // Checked before the release: the preset is taken during the pull, while the gallery needs the
    // frames after it to close.
    EXPECT_EQ(c().m_drawPath, chosen);
    release(*gallery, at);
    frames(35);
    EXPECT_EQ(dialog("ui_showDraw"), nullptr);
    EXPECT_EQ(scene().find("ui_dlg_mask"), nullptr);
}

TEST_F(ListDialogs, BuiltInTextsAndImageFoldersLoadInTheResourceOrder) {
    auto stroke = bufferTemp::onLoadText("pointlist");
    ASSERT_TRUE(stroke);
    // Three int32 of four bytes make 12 bytes, so a remainder would mean a cut-off record.
    EXPECT_EQ(stroke->size() % 12, 0u) << "records of three int32";
    EXPECT_FALSE(bufferTemp::onLoadText("no/such/text"));
    auto shapes = platform::loadResourceImageFolder("shape");
    ASSERT_TRUE(shapes);
    const auto images = bufferTemp::onLoadTextues("shape");
    ASSERT_EQ(images.size(), shapes->size());
    ASSERT_FALSE(images.empty());
    // The widths are compared position by position, so a changed order shows wherever the sizes
    // differ.
    for (std::size_t i = 0; i < images.size(); ++i) EXPECT_EQ(images[i]->width(), (*shapes)[i].image.width) << i;
    // An unknown folder gives an empty list, not an error.
    EXPECT_TRUE(bufferTemp::onLoadTextues("no_such_folder").empty());
}

// [SECTION] The layer menu ---------------------------------------------------------------------------

TEST_F(ListDialogs, TheLayerMenuShowsARowOfThumbnailsWhenOpenAndATapSelectsTheLayer) {
    command("add_layer");
    command("add_layer");
    // The scene starts with one layer, so adding two makes three.
    ASSERT_EQ(c().m_layerList.size(), 3u);
    SceneObject* button = scene().find("layer_button");
    ASSERT_NE(button, nullptr);
    auto* menu = button->getComponent<ui_menu>();
    ASSERT_NE(menu, nullptr);
    // m_type is 0 while the menu is closed and 1 while it is open.
    EXPECT_EQ(menu->m_type, 0);

    command("layer_button", 2);
    EXPECT_EQ(menu->m_type, 1);
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject* ui = c().m_layerList[i]->ui;
        ASSERT_NE(ui, nullptr) << i;
        auto* row = ui->getComponent<LayerRow>();
        ASSERT_NE(row, nullptr);
        // The id carries the layer's index; a tap hands it to onButton, so it must match the place
        // in m_layerList.
        EXPECT_EQ(row->m_id, "layer:" + std::to_string(i));
        ASSERT_NE(row->m_picture, nullptr);
        EXPECT_EQ(row->m_picture->sizeDelta().x, 105);
        // Each thumbnail stands one width of 105 further left: 0, -105, -210. The current layer's
        // is enlarged to 1.1.
        EXPECT_EQ(row->m_picture->anchoredPosition().x, -105.0f * static_cast<float>(i));
        EXPECT_EQ(row->m_picture->anchoredPosition().y, -105.0f);
        EXPECT_FLOAT_EQ(row->m_picture->scale().x, static_cast<int>(i) == c().layer_id ? 1.1f : 1.0f);
        // The blank layers hold no targets: their thumbnails show the blank layer's picture.
        const gesso::DrawLayer& shown = *c().m_layerList[i];
        EXPECT_EQ(row->m_colour->texture().get(),
                  shown.hasStorage() ? shown.layer.get() : c().dabRenderer().blankLayer()->layer.get());
    }

    // A tap on the first thumbnail selects that layer.
    c().m_button_t = 0;
    auto* first = c().m_layerList[0]->ui->getComponent<LayerRow>();
    first->onButton(first->m_id);
    frames(1);
    EXPECT_EQ(c().layer_id, 0);
    // The menu's index has to follow layer_id.
    EXPECT_EQ(menu->m_index, 0);
    EXPECT_FLOAT_EQ(first->m_picture->scale().x, 1.1f);

    command("layer_button", 2);
    EXPECT_EQ(menu->m_type, 0);
    // Closing moves the rows away and does not destroy them, so the pointer taken while the menu
    // was open is still good here.
    EXPECT_EQ(first->m_picture->anchoredPosition().y, 250.0f) << "parked out of view";
}

// A quick click on a thumbnail, pressed and released within one frame as a mouse does while
// frames are slow, selects that layer; it does not reach the layer button behind the menu.
TEST_F(ListDialogs, AOneFrameClickOnAThumbnailSelectsItsLayer) {
    command("add_layer");
    command("add_layer");
    command("layer_button", 4);
    // The layer added last is the current one, so ending on layer 0 is a real change.
    ASSERT_EQ(c().layer_id, 2);
    auto* first = c().m_layerList[0]->ui->getComponent<LayerRow>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_picture, nullptr);
    // Read with the menu open, because a closed menu parks its thumbnails out of view.
    const platform::Rect r = first->m_picture->screenRect();
    const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
    c().m_button_t = 0;
    const std::string at = "\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y);
    // The move comes one frame ahead, so the pointer already rests on the thumbnail; press and
    // release then share a frame, the case under test.
    scriptInput({{0, R"("type": "mouse_move", )" + at},
                 {1, R"("type": "mouse_down", "button": 0, )" + at},
                 {1, R"("type": "mouse_up", "button": 0, )" + at}});
    frames(6);
    EXPECT_EQ(c().layer_id, 0) << "clicked at " << x << ", " << y;
    auto* menu = scene().find("layer_button")->getComponent<ui_menu>();
    // A click that went through to the layer button would have closed the menu.
    EXPECT_EQ(menu->m_type, 1) << "the menu stays open";
}

}  // namespace
}  // namespace gesso
