#include "platform/files/image_request.h"

#include "platform/files/file_address.h"

namespace platform {

std::shared_ptr<ImageRequest> makeImageRequest(std::string address) {
    auto request = std::make_shared<ImageRequest>();
    request->address = std::move(address);
    return request;
}

Task loadImageTask(std::shared_ptr<ImageRequest> request) {
    co_await nextFrame();
    auto image = loadImageFromAddress(request->address);
    if (image) request->image = std::move(*image);
    else request->error = image.message();
    request->done = true;
}

}  // namespace platform
