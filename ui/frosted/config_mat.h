#pragma once

// Frosted overlay pictures: config_mat keeps an overlay picture's material fed with the frosted
// glass properties and can size a centred dialog; config_text localises a text at start; ui_uv
// shows a camera's picture in an overlay picture.

#include <memory>
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace platform {
class ImageElement;
class Material;
class Texture;
class TextElement;
}  // namespace platform

namespace gesso {

class bufferTemp;

class config_mat : public platform::Component {
public:
    // Fields, in their order of declaration.
    bufferTemp* m_info = nullptr;               // found through "buffer" when unset
    std::shared_ptr<platform::Material> m_mat;  // not used
    int m_type = 0;                             // 1: a centred dialog that this component also sizes
    platform::Color m_color{0, 0, 0, 0};
    std::shared_ptr<const platform::Texture> m_image;
    std::string m_id;  // "dlg" selects the dialog colour
    float m_scale = 0.3f;
    float m_scale_image = 0.2f;
    float m_t = 1;  // handed to the shader as "_a"

    // The overlay picture this component feeds (the object's own picture), and the picture's
    // private material that start() gives it.
    platform::ImageElement* m_picture = nullptr;
    std::shared_ptr<platform::Material> m_pictureMaterial;

    void start() override;
    void fixedStep() override;
    // The scale of a centred dialog on a screen: 0.7 x height / 790, held within 0.95 x width / 855
    // and 4 x dpi / 855.
    static float dialogScale(float screenWidth, float screenHeight, float dpi);
    // Feeds the material now (the fixed step does it every step).
    void feed();
};

class config_text : public platform::Component {
public:
    platform::TextElement* m_label = nullptr;
    void start() override;
};

class ui_uv : public platform::Component {
public:
    std::shared_ptr<platform::Material> material;
    platform::ImageElement* m_picture = nullptr;
    void start() override;

private:
    platform::Task show();
};

}  // namespace gesso
