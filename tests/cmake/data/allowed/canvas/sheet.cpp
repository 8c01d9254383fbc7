#include "canvas/sheet.h"

#include <vector>

#include "documents/artwork_file.h"
#include "platform/core/log.h"
#include "sibling.h"
#include "tests/support/temp_dir.h"
#include "ui/strings/strings.h"
// #include "app/painting_scene.h" in a comment is no include
