#include "brushes/data_info.h"
#include "canvas/sheet.h"
