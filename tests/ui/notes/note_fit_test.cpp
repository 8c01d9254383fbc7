/*
 * Tests the arithmetic that fits notes and dialogs to a screen, with plain numbers and no scene. A
 * note starts at the body size; when it would need more than two lines it drops to the caption
 * size and wraps to as many lines as it takes. Dialog scale is the smallest of three limits.
 */
#include "ui/notes/note_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/frosted/config_mat.h"

namespace {

TEST(NoteFit, TextSizesFollowTheDensityAndNeverGoBelowElevenPixels) {
    EXPECT_NEAR(gesso::bodyTextPixels(96), 15.36f, 1e-4f);
    EXPECT_NEAR(gesso::captionTextPixels(420), 54.6f, 1e-3f);
    // Body text is 0.16 and caption text 0.13 of the density, so these two would come to 8 and
    // 9.36 pixels without the floor of 11.
    EXPECT_EQ(gesso::bodyTextPixels(50), 11);
    EXPECT_EQ(gesso::captionTextPixels(72), 11);
    EXPECT_NEAR(gesso::bodyTextPixels(0), 15.36f, 1e-4f) << "an unknown density counts as 96 dpi";
}

TEST(NoteFit, ANoteTooLongForTwoLinesTakesTheCaptionSizeAndAsManyLinesAsItNeeds) {
    struct Case {
        const char* what;
        std::string text;
        float dpi;
        float screenWidth;
        int minLines;
        int maxLines;
        bool caption;
    };
    const std::string path = "Save to: /data/user/0/painting/files/lib/image0.img";
    std::string paragraph;
    for (int i = 0; i < 12; ++i) paragraph += "the paint is still wet here ";
    std::string chinese;
    for (int i = 0; i < 60; ++i) chinese += "保存";
    // Line counts are given as ranges, since the exact breaks depend on measured glyph widths. The
    // caption flag tells which of the two font sizes must come back.
    const Case cases[] = {
        {"short", "Saved.", 96, 1280, 1, 1, false},
        {"a path on a desktop", path, 96, 1280, 1, 1, false},
        {"a path on a narrow phone", path, 420, 1080, 2, 6, true},
        {"a paragraph", paragraph, 96, 1280, 3, 20, true},
        {"Chinese breaks between characters", chinese, 96, 800, 3, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const gesso::NoteFit fit = gesso::fitNote(nullptr, c.text, c.dpi, c.screenWidth);
        EXPECT_GE(fit.lines, c.minLines);
        EXPECT_LE(fit.lines, c.maxLines);
        EXPECT_FLOAT_EQ(fit.fontSize, c.caption ? gesso::captionTextPixels(c.dpi) : gesso::bodyTextPixels(c.dpi));
        EXPECT_LE(fit.panelSize.x, gesso::noteMaxWidth(c.dpi, c.screenWidth));
        // Equal widths are allowed but equal heights are not: the panel must leave some room above
        // or below its text.
        EXPECT_LE(fit.textSize.x, fit.panelSize.x);
        EXPECT_GT(fit.panelSize.y, fit.textSize.y);
    }
}

TEST(NoteFit, AShortNoteKeepsTheNarrowestPanel) {
    // The last argument is the least panel width; two letters need far less than 288, so the panel
    // stays at exactly that.
    const gesso::NoteFit fit = gesso::fitNote(nullptr, "OK", 96, 1280, 288);
    EXPECT_FLOAT_EQ(fit.panelSize.x, 288);
}

TEST(DialogScale, TheSmallestOfTheHeightWidthAndDensityRules) {
    struct Case {
        float w, h, dpi, expected;
    };
    // Each case is decided by another rule. The phone's density would allow 4 x 420 / 855 = 1.96
    // and its height 0.7 x 2400 / 790 = 2.13, so its width decides; the second is held by density,
    // the third by height.
    for (const Case c : {Case{1080, 2400, 420, 1.2f}, Case{1280, 800, 96, 4 * 96 / 855.0f},
                         Case{1920, 1080, 400, 0.7f * 1080 / 790}}) {
        SCOPED_TRACE(c.w);
        EXPECT_NEAR(gesso::config_mat::dialogScale(c.w, c.h, c.dpi), c.expected, 1e-5f);
    }
}

}  // namespace
