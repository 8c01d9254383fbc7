#include "scene/show.h"
#include "ui/toast.h"
