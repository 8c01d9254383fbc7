/*
 * Reads bytes as an asset package and builds from it the named materials, a lookup image and a
 * compute program. One BundleBuilder serves the whole opening and keeps programs and images by
 * name, so materials that name the same one share it. An asset that fails to build is logged and
 * left out while the rest goes on; only bytes that cannot be read as a package make the opening
 * fail.
 */
#include "canvas/shader_bundle.h"

#include <type_traits>
#include <variant>

#include "platform/core/log.h"
#include "platform/resources/asset_package.h"

namespace gesso {

using namespace platform;

namespace {

constexpr const char* kMaterialNames[] = {"map_test", "map", "blendTest_a", "layerBlend", "test"};
constexpr const char* kColorLookupName = "color";
constexpr const char* kComputeProgramName = "NewComputeShader";

// Builds each program and image of the package once, however many materials use it.
class BundleBuilder {
public:
    explicit BundleBuilder(const AssetPackage& package) : m_package(package) {}

    std::shared_ptr<const ShaderProgram> program(const std::string& name) {
        // A stored null counts as found: a program that failed once is neither compiled nor logged
        // again for the next material that names it.
        if (auto it = m_programs.find(name); it != m_programs.end()) return it->second;
        std::shared_ptr<const ShaderProgram> built;
        // Each step's result stays in scope through the else branches, so the text is read only
        // once it is known to be there, and the compiled program likewise.
        if (Result<Bytes> text = m_package.text(name); !text) {
            logWarning("shader bundle: program ", name, ": ", text.message());
        } else if (auto compiled = ShaderProgram::fromText(name, textOf(*text)); !compiled) {
            logWarning("shader bundle: ", compiled.message());
        } else {
            built = *compiled;
        }
        // Stored on failure too, which is what keeps the lookup above from trying again.
        m_programs[name] = built;
        return built;
    }

    // Works as program() does, failures included: decode, then make the CpuImage, then remember
    // the outcome under the name.
    std::shared_ptr<CpuImage> image(const std::string& name) {
        if (auto it = m_images.find(name); it != m_images.end()) return it->second;
        std::shared_ptr<CpuImage> built;
        if (Result<Image> decoded = m_package.image(name); !decoded) {
            logWarning("shader bundle: image ", name, ": ", decoded.message());
        } else if (auto uploaded = CpuImage::fromImage(*decoded); !uploaded) {
            logWarning("shader bundle: image ", name, ": ", uploaded.message());
        } else {
            built = *uploaded;
        }
        m_images[name] = built;
        return built;
    }

    // Not cached, since openShaderBundle asks for each name once. Gives nullptr when the
    // description cannot be read or its program did not build.
    std::shared_ptr<Material> material(const std::string& name) {
        Result<MaterialDescription> description = m_package.material(name);
        if (!description) {
            logWarning("shader bundle: material ", name, ": ", description.message());
            return nullptr;
        }
        std::shared_ptr<const ShaderProgram> shader = program(description->program);
        // program() has already logged the reason, at this call or an earlier one.
        if (!shader) return nullptr;
        auto result = std::make_shared<Material>(shader);
        result->setName(name);
        // A property whose image fails is left unset, and the material is still returned.
        for (const MaterialProperty& property : description->properties) setProperty(*result, property);
        return result;
    }

private:
    void setProperty(Material& target, const MaterialProperty& property) {
        // Picks the setter by the type the property's variant holds.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The branches are chosen at compile time, so each setter is compiled only for its
                // own type. The last branch takes whatever type remains and needs an imageName in
                // it; a new alternative without one will not compile until it gets its own branch.
                if constexpr (std::is_same_v<T, float>)
                    target.setFloat(property.name, value);
                else if constexpr (std::is_same_v<T, int>)
                    target.setInt(property.name, value);
                else if constexpr (std::is_same_v<T, Color>)
                    target.setColor(property.name, value);
                else if constexpr (std::is_same_v<T, Vec4>)
                    target.setVector(property.name, value);
                else if constexpr (std::is_same_v<T, std::vector<float>>)
                    target.setFloatArray(property.name, value);
                else if (std::shared_ptr<CpuImage> texture = image(value.imageName))
                    target.setTexture(property.name, texture);
            },
            property.value);
    }

    // Held by reference, so the package must outlive the builder. In openShaderBundle it is
    // declared first and therefore destroyed last.
    const AssetPackage& m_package;
    std::map<std::string, std::shared_ptr<const ShaderProgram>> m_programs;
    std::map<std::string, std::shared_ptr<CpuImage>> m_images;
};

}  // namespace

// Uses find, so asking for an unknown name gives nullptr and adds no entry.
std::shared_ptr<Material> ShaderBundle::material(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second;
}

Result<ShaderBundle> openShaderBundle(ByteView bytes) {
    Result<AssetPackage> package = AssetPackage::read(bytes);
    if (!package) return fail("shader bundle: " + package.message());
    BundleBuilder builder(*package);
    ShaderBundle bundle;
    // A name the package lacks is passed over without a log line. One that is there but fails is
    // logged by the builder and gets no entry, so this loop stores no null.
    for (const char* name : kMaterialNames)
        if (package->contains(name, AssetKind::Material))
            if (std::shared_ptr<Material> material = builder.material(name)) bundle.materials[name] = material;
    // Goes through the builder's cache, so a material that also uses this image shares the same
    // CpuImage. It stays null when the image fails.
    if (package->contains(kColorLookupName, AssetKind::Image)) bundle.color = builder.image(kColorLookupName);
    // Built directly, without the builder, as only this one place needs it. On failure
    // computeProgram stays null and the bundle is still returned.
    if (package->contains(kComputeProgramName, AssetKind::ComputeProgram)) {
        if (Result<std::string> text = package->computeProgram(kComputeProgramName); !text) {
            logWarning("shader bundle: ", text.message());
        } else if (auto compiled = ComputeProgram::fromText(kComputeProgramName, *text); !compiled) {
            logWarning("shader bundle: ", compiled.message());
        } else {
            bundle.computeProgram = *compiled;
        }
    }
    return bundle;
}

}  // namespace gesso
