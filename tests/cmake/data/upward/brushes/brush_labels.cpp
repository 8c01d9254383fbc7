#include "brushes/settings/draw_ui.h"
#include "canvas/sheet.h"
