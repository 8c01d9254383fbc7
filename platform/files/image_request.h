#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/codecs/image_limits.h"
#include "platform/image/image.h"
#include "platform/tasks/task.h"

namespace platform {

// The outcome of loading an image from an address, filled in by the load task.
struct ImageRequest {
    std::string address;
    ImageLimits limits;  // a larger image fails from its header, undecoded
    bool done = false;
    std::optional<Image> image;  // set on success
    std::string error;           // set on failure
    bool tooLarge = false;       // the header claims a size beyond the limits; error says which
    bool failed() const { return done && !image; }
};

// A frame task that loads the image a "file://" address names. Like a download it answers on a
// later frame, never at once: the caller starts it, waits for it (co_await its handle) and
// then reads the request.
Task loadImageTask(std::shared_ptr<ImageRequest> request);

// Makes a request for an address; start loadImageTask(request) to run it.
std::shared_ptr<ImageRequest> makeImageRequest(std::string address);

}  // namespace platform
