#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gesso {

// The caption keys of the brush's mode fields, indexed by the field's value. The buttons show the
// localised text of the key (getString).
using EnumLabels = std::span<const std::string_view>;

// m_renderType ("render")
inline constexpr std::array<std::string_view, 3> kRenderTypeLabels = {"Transparent", "Thick", "Moist"};
// m_blendType ("blendType")
inline constexpr std::array<std::string_view, 3> kBlendTypeLabels = {"Uniform", "Soft Tail", "Hard Tail"};
// reset_color ("resetColor_button")
inline constexpr std::array<std::string_view, 2> kResetColorLabels = {"No Pen Washing", "Pen Washing"};
// m_paintType ("type")
inline constexpr std::array<std::string_view, 7> kPaintTypeLabels = {"Transparent",  "Blend", "Thick",      "Moist",
                                                                     "Brush Stroke", "Grain", "Basic Model"};
// m_grainType ("grainType")
inline constexpr std::array<std::string_view, 2> kGrainTypeLabels = {"Scale", "Tile"};
// _paintType ("_paintType"), the cover mode
inline constexpr std::array<std::string_view, 3> kCoverModeLabels = {"Overlay", "Thin", "Overlap"};
// m_shapePressureType and m_paintPressureType
inline constexpr std::array<std::string_view, 3> kShapePressureLabels = {"Static", "Dynamics", "Dynamics2"};
inline constexpr std::array<std::string_view, 3> kPaintPressureLabels = kShapePressureLabels;
// m_grainPressureType
inline constexpr std::array<std::string_view, 5> kGrainPressureLabels = {"Static", "Dynamics", "Dynamics2", "Dynamics3",
                                                                         "Dynamics4"};

// The key for the value, or nothing when the value has no caption (a hand-edited preset may hold
// any number; the button then keeps the text it has).
std::optional<std::string_view> enumLabel(EnumLabels labels, int value);

// The localised caption for the value, or nothing as enumLabel().
std::optional<std::string> enumCaption(EnumLabels labels, int value);

}  // namespace gesso
