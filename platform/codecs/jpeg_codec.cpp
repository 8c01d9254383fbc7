#include "platform/codecs/jpeg_codec.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <vector>

#include "platform/codecs/image_limits.h"

namespace platform {

// libjpeg reports errors through error_exit, which must not return; it longjmps back to the
// setjmp in decodeInto(). Every object with a destructor lives in the caller's Context, so the
// jump skips none.

namespace {

struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->text);
    std::longjmp(errors->jump, 1);
}

// Warnings are mostly harmless (extra bytes between markers), but a premature end of the data
// means part of the picture is invented, so it is treated as an error.
void onJpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF) {
        errors->base.format_message(info, errors->text);
        std::longjmp(errors->jump, 1);
    }
}

struct Context {
    ErrorManager errors;
    jpeg_decompress_struct info{};
    bool created = false;
    Image image;
    std::vector<std::uint8_t> row;

    ~Context() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

std::uint8_t mul255(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

bool decodeInto(Context& context, ByteView bytes, const ImageLimits& limits) {
    jpeg_decompress_struct& info = context.info;
    info.err = jpeg_std_error(&context.errors.base);
    context.errors.base.error_exit = onJpegError;
    context.errors.base.emit_message = onJpegMessage;
    if (setjmp(context.errors.jump)) return false;

    jpeg_create_decompress(&info);
    context.created = true;
    // The library's own buffers (a progressive file keeps all its coefficients, up to 8 bytes a
    // pixel for four components) stay within what an allowed image needs.
    const std::uint64_t budget =
        std::min<std::uint64_t>(limits.maxPixels, kMaxImagePixels) * 8 + (std::uint64_t{64} << 20);
    info.mem->max_memory_to_use = static_cast<long>(
        std::min<std::uint64_t>(budget, static_cast<std::uint64_t>(std::numeric_limits<long>::max())));
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The frame header is read; nothing of the pixels yet.
    if (!imageSizeAllowed(info.image_width, info.image_height, limits)) {
        std::snprintf(context.errors.text, sizeof context.errors.text, "the JPEG is too large");
        return false;
    }

    // CMYK cannot be converted by the library; it is read as CMYK and turned into RGB below.
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        std::snprintf(context.errors.text, sizeof context.errors.text, "unsupported JPEG colour layout");
        return false;
    }

    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    context.image = Image(width, height);
    context.row.resize(static_cast<std::size_t>(width) * 4);
    // Adobe's CMYK JPEGs store the inks inverted, the others do not.
    bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
        int y = height - 1 - static_cast<int>(info.output_scanline);  // the first scanline is the top
        JSAMPROW target = cmyk ? context.row.data() : context.image.at(0, y);
        jpeg_read_scanlines(&info, &target, 1);
        if (!cmyk) continue;
        std::uint8_t* out = context.image.at(0, y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* ink = context.row.data() + static_cast<std::size_t>(x) * 4;
            unsigned k = inverted ? ink[3] : 255u - ink[3];
            for (int c = 0; c < 3; ++c) out[x * 4 + c] = mul255(inverted ? ink[c] : 255u - ink[c], k);
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

Result<Image> decodeJpeg(ByteView bytes, const ImageLimits& limits) {
    if (bytes.size() < 3 || bytes[0] != 0xff || bytes[1] != 0xd8) return fail("not a JPEG");
    Context context;
    if (!decodeInto(context, bytes, limits)) return fail(std::string("cannot decode the JPEG: ") + context.errors.text);
    return std::move(context.image);
}

}  // namespace platform
