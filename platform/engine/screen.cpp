/*
 * Holds one screen description for the program; a density of zero or less becomes the default.
 */
#include "platform/engine/screen.h"

namespace platform {
namespace {
ScreenInfo g_screen;
}  // namespace

const ScreenInfo& screen() { return g_screen; }

void setScreen(const ScreenInfo& info) {
    g_screen = info;
    if (g_screen.dpi <= 0) g_screen.dpi = kDefaultDpi;
}

}  // namespace platform
