#include "platform/core/log.h"
