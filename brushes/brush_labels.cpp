/*
 * Turns a brush mode's stored number into its caption: enumLabel bounds-checks it against a label
 * table, then enumCaption localises the key found there.
 */
#include "brushes/brush_labels.h"

#include "ui/strings/strings.h"

namespace gesso {

std::optional<std::string_view> enumLabel(EnumLabels labels, int value) {
    if (value < 0 || static_cast<std::size_t>(value) >= labels.size()) return std::nullopt;
    return labels[static_cast<std::size_t>(value)];
}

std::optional<std::string> enumCaption(EnumLabels labels, int value) {
    std::optional<std::string_view> label = enumLabel(labels, value);
    if (!label) return std::nullopt;
    return getString(*label);
}

}  // namespace gesso
