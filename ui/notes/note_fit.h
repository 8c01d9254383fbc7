#pragma once

// How a note fits the screen: the body size of the interface's text, and when the note is too
// long for one panel, more lines and then the caption size, so that it never runs off the screen.

#include <string_view>

#include "platform/math/vec.h"

namespace platform {
class Typesetter;
}

namespace gesso {

// Text sizes from the density: body about 0.16 inch, captions 0.13 inch, never below 11 px.
inline constexpr float kBodyTextInches = 0.16f;
inline constexpr float kCaptionTextInches = 0.13f;
inline constexpr float kSmallestTextPixels = 11.0f;
float bodyTextPixels(float dpi);
float captionTextPixels(float dpi);

// A note's text block and the pane around it, in pixels.
struct NoteFit {
    float fontSize = 0;
    int lines = 1;
    platform::Vec2 textSize;   // the block of lines
    platform::Vec2 panelSize;  // with the padding
    float padding = 0;
};

// Lines of a note at the body size may number up to this before it shrinks to the caption size.
inline constexpr int kBodyLinesBeforeShrinking = 2;

// Fits the text into a pane no wider than the screen allows: wrapped at that width, at the body
// size while it takes at most kBodyLinesBeforeShrinking lines, else at the caption size with as
// many lines as it needs. Without a typesetter the widths are estimated. `minWidth` keeps a
// short note's pane from looking like a badge.
NoteFit fitNote(platform::Typesetter* typesetter, std::string_view text, float dpi, float screenWidth,
                float minWidth = 0);
// The widest pane of a note on a screen of that width: the screen less a margin on each side,
// and at most 6.5 inches.
float noteMaxWidth(float dpi, float screenWidth);

}  // namespace gesso
