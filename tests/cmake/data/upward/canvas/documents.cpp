// Includes that point up.
#include "canvas/sheet.h"
#include "app/painting_scene.h"

#include "ui/toast.h"
#include "ui/strings/strings.h"
#include <scene/show.h>
#include "../app/application.h"
