#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {

// A directional light: it shines along its object's +Z. The renderer hands the first active one
// to every material.
class Light : public Component {
public:
    Color color{1, 0.957f, 0.839f, 1};
    float intensity = 1;
    bool castShadows = false;
};

}  // namespace platform
