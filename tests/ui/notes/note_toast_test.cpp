/*
 * Follows notes through their whole life by stepping a scene by hand. A note always appears on the
 * toast's text line; one shown through showNote also gets a panel that slides in, holds and slides
 * out. Each note runs as a task that waits on fixed steps, so the tests depend on step counts, not
 * on time. The recurring question is what happens when a second note arrives while the first one's
 * task is still running: the newer note must keep its full 200 steps.
 */
#include "ui/notes/note_toast.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/overlay/element.h"
#include "platform/overlay/image_element.h"
#include "platform/overlay/overlay.h"
#include "platform/scene/scene.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/panels/panel_scene.h"
#include "ui/notes/note_panel.h"
#include "ui/templates/interface_templates.h"

using gesso::NotePanel;
using gesso::NoteToast;
using testing_support::PanelScene;

namespace {

// The toast on the engine's object, with an overlay of its own, stepped one fixed step at a time
// as the frame loop does: the components' fixed steps, then the tasks waiting for one.
class ToastTest : public ::testing::Test {
protected:
    // The overlay outlives the scene, as the engine's does: the panel takes its picture off it
    // when the scene goes.
    platform::Overlay overlay;
    // The members are built in the order written, and each reference needs the one before it: item
    // needs the overlay, the buffer its scene, the toast its buffer. Moving one up would use an
    // object that does not exist yet.
    platform::Element& item = overlay.addCanvas("notes").add<platform::Element>("Canvas_item");
    PanelScene world;
    platform::Scene& scene = world.scene;
    platform::SceneObject& buffer = scene.create("buffer");
    NoteToast& toast = buffer.addComponent<NoteToast>();
    // The task clock only runs forward, across the tests too.
    static inline long long fixedSteps = 0;

    void SetUp() override {
        // The new scene's clock is set to the shared count first, so that tasks begun before the
        // first step count from the right place. A step is 0.02 seconds.
        scene.tasks().setClock(fixedSteps, static_cast<double>(fixedSteps) * 0.02, fixedSteps);
        gesso::registerInterfaceTemplates(scene);
        // The toast must know its parent element before its start, and the templates must be
        // registered before a note asks for a panel.
        toast.m_canvasItem = &item;
        scene.startPendingComponents();
    }

    // Advances the clock, runs the components, wakes the waiting tasks and only then removes
    // destroyed objects. Because removal comes last, a panel that a task destroys is already gone
    // when step returns.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++fixedSteps;
            scene.tasks().setClock(fixedSteps, static_cast<double>(fixedSteps) * 0.02, fixedSteps);
            scene.forEachActiveComponent([](platform::Component& c) { c.fixedStep(); });
            scene.tasks().resumeFixedStepTasks();
            scene.flushDestroyed();
        }
    }
    NotePanel* panel() { return toast.panel(); }
    // Needs a shown panel; the tests assert or check panel() before they call it.
    float panelY() { return panel()->anchoredPosition().y; }
};

TEST_F(ToastTest, ThePlainNoteLineShowsAtOnceAndClearsAfterTwoHundredSteps) {
    ASSERT_NE(toast.line(), nullptr);
    toast.showText("first", "");
    EXPECT_EQ(toast.m_text, "first");
    EXPECT_EQ(toast.line()->m_text, "first");
    EXPECT_TRUE(toast.line()->m_picture->activeSelf());
    EXPECT_EQ(panel(), nullptr) << "a plain note has no panel";

    step(100);
    toast.showText("second", "");
    // Step 200 is where the first note's time runs out. The second began at step 100, so it must
    // survive this and clear at step 300.
    step(100);
    EXPECT_EQ(toast.m_text, "second") << "the first note's task ends without clearing the second";
    step(99);
    EXPECT_EQ(toast.m_text, "second");
    step(1);
    EXPECT_EQ(toast.m_text, "");
    EXPECT_FALSE(toast.line()->m_picture->activeSelf());
}

TEST_F(ToastTest, TheSameNoteAgainGetsItsWholeTime) {
    toast.showText("Saved.", "");
    step(150);
    toast.showText("Saved.", "");
    // Now at step 250, past the first showing's end at 200. Both notes have the same text, so the
    // ending task cannot tell by comparing texts whether its note is still the current one.
    step(100);
    EXPECT_EQ(toast.m_text, "Saved.");
    step(100);
    EXPECT_EQ(toast.m_text, "");
}

TEST_F(ToastTest, HideTextEmptiesTheLineAndALaterNoteKeepsItsTime) {
    toast.showText("one", "");
    step(10);
    toast.hideText("one", "");
    EXPECT_EQ(toast.m_text, "");
    step(50);
    toast.showText("two", "");
    // The first note's end would fall at step 200 and this is step 220; the second, shown at step
    // 60, has until 260.
    step(160);
    EXPECT_EQ(toast.m_text, "two");
}

TEST_F(ToastTest, ThePanelSlidesInHoldsForTwoHundredStepsAndSlidesOut) {
    toast.showNote("Saved.");
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->object().name(), "textNote_show");
    EXPECT_EQ(panel()->m_text, "Saved.");
    EXPECT_EQ(toast.m_text, "Saved.") << "the note line shows it too";
    ASSERT_NE(panel()->m_picture, nullptr);
    EXPECT_EQ(panel()->m_picture->parent(), &item);
    const float h = panel()->height();
    EXPECT_GT(h, 0);
    // The panel begins a margin of 50 plus its own height below the edge and covers a fifth of the
    // way to 55 on each step. The bound allows for one such move having been made already.
    EXPECT_LT(panelY(), -50 - h + 0.2f * (55 + 50 + h) + 1e-3f) << "starts below the bottom edge";

    std::vector<float> ys;
    // The position is noted before each step, so the last entry is from just before the panel
    // went. The limit of 400 ends the loop even if the panel stays.
    for (int i = 0; i < 400 && panel(); ++i) {
        ys.push_back(panelY());
        step();
    }
    EXPECT_EQ(panel(), nullptr) << "the panel goes at the end";
    EXPECT_EQ(toast.m_text, "");
    // Up to its resting place, then still, then down below the edge.
    std::size_t i = 1;
    while (i < ys.size() && ys[i] > ys[i - 1]) ++i;
    const float rest = ys[i - 1];
    // Moving by a fraction of the remaining way never quite reaches 55, so the slide counts as
    // finished once it is within 5 of it.
    EXPECT_GE(rest, 50);
    EXPECT_LT(rest, 55);
    std::size_t held = 0;
    while (i < ys.size() && ys[i] == rest) ++held, ++i;
    // The comparison can be exact because nothing moves the panel while it holds. The arrival
    // itself is not counted, only the 200 steps after it.
    EXPECT_EQ(held, 200u);
    for (; i < ys.size(); ++i) EXPECT_LT(ys[i], ys[i - 1]);
    // By its last recorded position the panel is more than its own height below the edge, so it
    // does not vanish while still in view.
    EXPECT_LT(ys.back(), -40 - h);
}

TEST_F(ToastTest, ASecondPanelNoteTakesTheShownPanelOverWithAFreshCount) {
    toast.showNote("first");
    step(20);
    NotePanel* first = panel();
    ASSERT_NE(first, nullptr);
    ASSERT_GE(panelY(), 50) << "in place after its slide";
    step(50);
    toast.showNote("second");
    ASSERT_EQ(panel(), first) << "one panel is shared";
    EXPECT_EQ(first->m_text, "second");
    const float value = first->m_value;
    // The count is read and not assumed to be 200, as the take-over may already have used one.
    EXPECT_GE(value, 199);
    step(10);
    // If both tasks still counted down, ten steps would take 20 off the value.
    EXPECT_EQ(first->m_value, value - 10) << "one count a step: the first note's task has let go";
    // This is 265 steps after the first note and 195 after the second, so only a renewed count
    // keeps the panel here.
    step(185);
    ASSERT_NE(panel(), nullptr) << "the second note keeps its whole time";
    EXPECT_EQ(toast.m_text, "second");
    // Enough for the rest of the count and the slide out.
    step(200);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(toast.m_text, "");
}

TEST_F(ToastTest, AnUnknownPanelTemplateIsLoggedOnceAndTheLineAloneShowsTheNote) {
    testing_support::TempDir dir;
    const std::string logPath = dir.file("log.txt");
    // The log is open only around this one call, and closed before it is read, so that each line
    // is on disk and the count below belongs to this note.
    ASSERT_TRUE(platform::openLogFile(logPath));
    toast.showText("Hello", "noSuchPanel");
    platform::closeLogFile();
    EXPECT_EQ(scene.findAny("noSuchPanel"), nullptr);
    EXPECT_EQ(panel(), nullptr);
    std::ifstream in(logPath);
    std::string line;
    int mentions = 0;
    while (std::getline(in, line))
        if (line.find("noSuchPanel") != std::string::npos) {
            ++mentions;
            EXPECT_NE(line.find("no template named \"noSuchPanel\""), std::string::npos) << line;
        }
    EXPECT_EQ(mentions, 1);
    EXPECT_EQ(toast.m_text, "Hello");
    // The failed panel changes nothing for the line: it keeps the same 200 steps as a plain note.
    step(199);
    EXPECT_EQ(toast.m_text, "Hello");
    step(1);
    EXPECT_EQ(toast.m_text, "") << "the line is not left showing for ever";
}

TEST_F(ToastTest, ALongNoteWrapsAndShrinksInsteadOfRunningOffTheScreen) {
    const std::string longNote =
        "Save to: /home/painter/.local/share/gesso/lib/a folder with a rather long name/image1234.img, "
        "which is where every artwork of this painter goes when it is saved from the painting screen";
    toast.showNote(longNote);
    ASSERT_NE(panel(), nullptr);
    EXPECT_LE(panel()->size().x, 1000) << "no wider than the screen";
    EXPECT_GT(panel()->lines(), 2);
    EXPECT_GE(panel()->fontSize(), 11);
    // The panel's text may equal the line's size but not exceed it; the thousandth is for
    // rounding.
    EXPECT_LT(panel()->fontSize(), toast.line()->fontSize() + 1e-3f);
    toast.showNote("Saved.");
    EXPECT_EQ(panel()->lines(), 1);
    // The panel is reused here, so this shows that size and wrapping are worked out anew for each
    // text: the body size at 96 dpi is 15.36.
    EXPECT_GT(panel()->fontSize(), 15) << "a short note goes back to the body size";
}

}  // namespace

namespace {

TEST_F(ToastTest, ANoteFitsTheScreenAgainAfterAResize) {
    const std::string note = "Save to: /home/painter/.local/share/gesso/lib/image0.img and a few words more";
    toast.showNote(note);
    ASSERT_NE(panel(), nullptr);
    const int wideLines = panel()->lines();
    platform::ScreenInfo narrow = platform::screen();
    narrow.width = 320;
    narrow.safeArea = {0, 0, 320, 500};
    platform::setScreen(narrow);
    // Called directly because step() runs only fixed steps, and the fit to a changed screen is
    // made in the frame step.
    toast.frameStep();
    EXPECT_GT(panel()->lines(), wideLines);
    EXPECT_LE(panel()->size().x, 320);
    EXPECT_LE(toast.line()->size().x, 320);
}

}  // namespace
