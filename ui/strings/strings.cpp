#include "ui/strings.h"

#include "platform/system/system_language.h"
#include "ui/enlish.h"
#include "ui/zhongwen.h"

namespace gesso {

std::string getString(std::string_view key) {
    if (platform::systemLanguage() == platform::Language::ChineseSimplified) return zhongwen::getString(key);
    return enlish::getString(key);
}

}  // namespace gesso
