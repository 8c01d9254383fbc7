#include "platform/core/log.h"
#include "documents/artwork_file.h"
