/*
 * Hands the key to one language's table and returns its answer unchanged, without trying the other
 * table.
 */
#include "ui/strings/strings.h"

#include "platform/system/system_language.h"
#include "ui/strings/chinese.h"
#include "ui/strings/english.h"

namespace gesso {

std::string getString(std::string_view key) {
    if (platform::systemLanguage() == platform::Language::ChineseSimplified) return chinese::getString(key);
    return english::getString(key);
}

}  // namespace gesso
