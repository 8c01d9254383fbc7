#pragma once

#include <string>
#include <string_view>

#include "platform/codecs/image_limits.h"
#include "platform/core/result.h"
#include "platform/image/image.h"

namespace platform {

// The local path named by a "file:" address: "file:///abs/path", "file://localhost/abs/path" or
// "file:/abs/path", with %XX escapes decoded. A Windows drive ("file:///c:/x" or "file://c:/x")
// gives "c:/x". Addresses of other hosts, other schemes, or that decode to a NUL byte fail.
Result<std::string> pathFromFileAddress(std::string_view address);

// Reads and decodes the PNG or JPEG image that a "file:" address names; an image beyond the
// limits is refused from its header.
Result<Image> loadImageFromAddress(std::string_view address, const ImageLimits& limits = {});

}  // namespace platform
