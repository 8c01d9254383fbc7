#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/result.h"
#include "platform/files/bytes.h"
#include "platform/gpu/compute_program.h"
#include "platform/gpu/material.h"
#include "platform/gpu/texture.h"

namespace gesso {

// What the shader bundle holds, made ready for the GPU. An asset the package lacks, or one that
// does not build, is absent here (and logged); the caller keeps what it had in its place.
struct ShaderBundle {
    // By asset name: "blendTest_a", "layerBlend", "test", "map", "map_test".
    std::map<std::string, std::shared_ptr<platform::Material>> materials;
    std::shared_ptr<platform::CpuImage> color;
    std::shared_ptr<platform::ComputeProgram> computeProgram;

    std::shared_ptr<platform::Material> material(const std::string& name) const;
};

// Opens the deciphered bundle bytes and builds its materials (each program compiled once, by
// name; texture properties bound to the package's images), the colour lookup "color" and the
// compute program "NewComputeShader". Fails only when the bytes are not a package.
platform::Result<ShaderBundle> openShaderBundle(platform::ByteView bytes);

}  // namespace gesso
