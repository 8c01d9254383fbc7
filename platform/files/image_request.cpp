/*
 * Loads an image file in one coroutine and leaves the outcome in a request shared by the caller
 * and the task. A failing step writes its message there and ends the work. The done flag is set
 * last, so a reader who sees it finds the image or the error already in place.
 */
#include "platform/files/image_request.h"

#include "platform/codecs/image_decoder.h"
#include "platform/codecs/image_header.h"
#include "platform/files/file_address.h"
#include "platform/files/file_system.h"

namespace platform {

std::shared_ptr<ImageRequest> makeImageRequest(std::string address) {
    auto request = std::make_shared<ImageRequest>();
    request->address = std::move(address);
    return request;
}

Task loadImageTask(std::shared_ptr<ImageRequest> request) {
    co_await nextFrame();
    Result<std::string> path = pathFromFileAddress(request->address);
    // A bad address passes its error on into bytes, so the one check below covers both failures.
    Result<Bytes> bytes = path ? readFile(*path) : Result<Bytes>(path.error());
    if (!bytes) {
        request->error = bytes.message();
        request->done = true;
        co_return;
    }
    // The size the header claims decides before any pixel is decoded.
    if (Result<ImageSize> size = readImageSize(*bytes);
        size && !imageSizeAllowed(size->width, size->height, request->limits)) {
        request->tooLarge = true;
        request->error = imageSizeRefusal(size->width, size->height, request->limits);
        request->done = true;
        co_return;
    }
    // An image whose header size could not be read also gets here, and decodeImage then decides.
    Result<Image> image = decodeImage(*bytes, request->limits);
    if (image)
        request->image = std::move(*image);
    else
        request->error = *path + ": " + image.message();
    request->done = true;
}

}  // namespace platform
