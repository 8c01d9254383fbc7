#include "platform/core/log.h"

int main() {
    platform::logInfo("gesso");
    return 0;
}
