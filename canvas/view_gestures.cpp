// View gestures and the key-held drags: pan, zoom and turn of the canvas by the right button,
// the Z and X keys, two fingers and the wheel, and the value drags of T, S, H, V and F.

#include "canvas/buffer_temp.h"

namespace gesso {

void bufferTemp::rightDragContinue() {}
void bufferTemp::rightDragStartStop() {}
bool bufferTemp::keyHeldViewDrags() { return false; }
bool bufferTemp::twoFingerGesture() { return false; }
void bufferTemp::wheelZoom() {}

}  // namespace gesso
