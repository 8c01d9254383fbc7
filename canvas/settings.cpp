// The settings record's file, written whenever one of its values changes.

#include "canvas/buffer_temp.h"

#include "documents/system_info_file.h"
#include "platform/core/log.h"

namespace gesso {

void bufferTemp::saveSystemInfo() {
    m_sysInfo.m_smoothess = m_smoothess;
    if (platform::Status saved = gesso::saveSystemInfo(m_sysInfo); !saved)
        platform::logWarning("settings not saved: ", saved.message());
}

}  // namespace gesso
