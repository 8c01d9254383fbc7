#pragma once

#include "platform/input/input.h"

// Declared here so that no file but sdl_input.cpp needs the SDL headers.
union SDL_Event;

namespace platform {

// Applies one SDL event to the input state. Window coordinates (in points) become drawable
// pixels by pixelScale, the window's pixels per point on a high-density screen, with the
// origin moved to the bottom left: y' = screenHeightPixels - y x pixelScale. Touch positions,
// which SDL gives as fractions of the window, become pixels of the screen size given.
//
// Mouse events that SDL makes up from touches (and touches it makes up from the mouse) are
// dropped: Input itself lets the first contact of a touch act as mouse button 0, so a touch
// arrives as a touch and as the mouse exactly once, the same as in a scripted run.
//
// Events of other kinds are ignored, so the caller can pass every event it polls.
void applySdlEvent(Input& input, const SDL_Event& event, int screenWidthPixels, int screenHeightPixels,
                   float pixelScale);

}  // namespace platform
