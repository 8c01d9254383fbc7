/*
 * Converts between PNG data in memory and images through libpng. Each public function checks its
 * input, creates the libpng structs in a context on its own stack, and hands that context to
 * readPng() or writePng(), which make the calls that may jump. Callbacks move the bytes to and
 * from memory and leave an error text in the context. When the driver returns false, the caller
 * turns that text into a failure, and the context's destructor frees the structs either way. Rows
 * are flipped by filling the row pointers in reverse, so no pixels are moved for it.
 */
#include "platform/codecs/png_codec.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/codecs/image_limits.h"

namespace platform {

// libpng reports errors by longjmp back to the setjmp of the function that drives it. So that no
// C++ destructor is skipped, every object with one lives in the caller of that function (in a
// Context), and the setjmp function itself keeps only plain values.

namespace {

struct ErrorText {
    char text[200] = "";
};

// Must not return, since libpng does not expect to go on after an error. The message is copied
// into the context first, cut to fit, so that it outlives the jump.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; without a handler libpng would print them to stderr.
void onPngWarning(png_structp, png_const_charp) {}

// --- Decoding ---

struct ReadSource {
    ByteView bytes;
    std::size_t position = 0;
};

// Position never passes the size, so the subtraction cannot wrap. With 100 bytes and position 90,
// a request for 20 exceeds the 10 left and ends in png_error, which does not return.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->position) png_error(png, "the PNG data is truncated");
    std::memcpy(out, source->bytes.data() + source->position, length);
    source->position += length;
}

// libpng keeps pointers to the error and source members, so the context must stay in place while
// the png struct exists.
struct ReadContext {
    ErrorText error;
    ReadSource source;
    ImageLimits limits;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image image;
    std::vector<png_bytep> rows;

    // Also runs when creation failed halfway: libpng accepts a null png struct here, and a null
    // info is passed on as no info at all.
    ~ReadContext() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Returns false with the context's error text set; the context frees what libpng made.
bool readPng(ReadContext& context) {
    png_structp png = context.png;
    png_infop info = context.info;
    // Any later png_error lands here a second time. The two locals above are not changed after
    // this point, so their values stay defined after the jump.
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &context.source, readFromMemory);
    // Makes libpng itself refuse a side above the program's maximum while it reads the header; the
    // caller's own limits, which may be tighter, are checked just below.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    // The header is read; nothing of the pixels yet.
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!imageSizeAllowed(width, height, context.limits)) png_error(png, "the PNG is too large");

    // Everything becomes 8-bit RGBA: palettes and low bit depths are expanded, a transparent
    // colour becomes alpha, 16 bits are scaled down, grey is spread to three channels, and an
    // opaque alpha is added where the file has none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Lets libpng merge the passes of an interlaced file into the same full-size rows.
    png_set_interlace_handling(png);
    // Must come after all the transformations: it works out the row size they lead to, which the
    // next check relies on.
    png_read_update_info(png, info);
    // libpng will write this many bytes through each row pointer, so it must equal the image's own
    // row, for example 400 bytes for a width of 100.
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "unexpected PNG row layout");

    context.image = Image(static_cast<int>(width), static_cast<int>(height));
    context.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)  // the file's top row is the image's last row
        context.rows[y] = context.image.at(0, static_cast<int>(height - 1 - y));
    png_read_image(png, context.rows.data());
    // Reads on to the closing chunk, so a file cut off after its last pixel still fails. Nothing
    // from the trailing chunks is kept.
    png_read_end(png, nullptr);
    return true;
}

// --- Encoding ---

struct WriteContext {
    ErrorText error;
    Bytes output;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;

    ~WriteContext() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<Bytes*>(png_get_io_ptr(png));
    // A C++ exception must not unwind through libpng's C frames, so a failed allocation is
    // reported as a libpng error instead.
    try {
        output->insert(output->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Nothing is buffered, but the function is still needed: given null, libpng would use its default
// flush, which treats the io pointer as a FILE.
void flushMemory(png_structp) {}

// Expects context.rows to hold one pointer for each row, the file's top row first, in the layout
// that the depth and colour type describe, or four bytes a pixel with dropAlpha.
bool writePng(WriteContext& context, int width, int height, int bitDepth, int colourType, bool dropAlpha = false) {
    png_structp png = context.png;
    png_infop info = context.info;
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_write_fn(png, &context.output, writeToMemory, flushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to precede png_set_filler, which goes by the colour type that writing the header sets.
    png_write_info(png, info);
    // The rows hold four bytes a pixel; the fourth is not written.
    if (dropAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, context.rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Result<Image> decodePng(ByteView bytes, const ImageLimits& limits) {
    // The size test comes first because png_sig_cmp reads all 8 bytes. The source still starts at
    // position 0, as libpng reads the signature again itself.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("not a PNG");
    ReadContext context;
    context.source.bytes = bytes;
    context.limits = limits;
    context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context.error, onPngError, onPngWarning);
    if (context.png == nullptr) return fail("cannot start the PNG decoder");
    context.info = png_create_info_struct(context.png);
    if (context.info == nullptr) return fail("cannot start the PNG decoder");
    if (!readPng(context)) return fail(std::string("cannot decode the PNG: ") + context.error.text);
    return std::move(context.image);
}

namespace {

// Both 8-bit encoders share this. With dropAlpha the rows still point at the RGBA pixels and
// libpng skips every fourth byte, so no RGB copy is made.
Result<Bytes> encodeRgba8Rows(const Image& image, bool dropAlpha) {
    if (image.empty() ||
        !imageSizeAllowed(static_cast<std::uint64_t>(image.width), static_cast<std::uint64_t>(image.height)))
        return fail("cannot encode a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height));
    // libpng reads width * 4 bytes through each row pointer without knowing the buffer's size, so
    // a shorter buffer would be read past its end.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return fail("cannot encode a PNG: the pixel buffer does not match the size");

    WriteContext context;
    context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context.error, onPngError, onPngWarning);
    if (context.png == nullptr) return fail("cannot start the PNG encoder");
    context.info = png_create_info_struct(context.png);
    if (context.info == nullptr) return fail("cannot start the PNG encoder");
    context.rows.resize(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)  // libpng only reads through these pointers
        context.rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.at(0, image.height - 1 - y));
    if (!writePng(context, image.width, image.height, 8, dropAlpha ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                  dropAlpha))
        return fail(std::string("cannot encode the PNG: ") + context.error.text);
    return std::move(context.output);
}

}  // namespace

Result<Bytes> encodePng(const Image& image) { return encodeRgba8Rows(image, false); }

Result<Bytes> encodePngRgb(const Image& image) { return encodeRgba8Rows(image, true); }

Result<Bytes> encodePngGrey16(int width, int height, const std::vector<std::uint16_t>& values) {
    if (width <= 0 || height <= 0 ||
        !imageSizeAllowed(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
        return fail("cannot encode a PNG of " + std::to_string(width) + " x " + std::to_string(height));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (values.size() != count) return fail("cannot encode a PNG: the value buffer does not match the size");

    // PNG stores 16-bit samples most significant byte first, whatever the machine's order.
    std::vector<png_byte> stored(count * 2);
    // A value of 0x1234 is stored as 0x12, then 0x34.
    for (std::size_t i = 0; i < count; ++i) {
        stored[2 * i] = static_cast<png_byte>(values[i] >> 8);
        stored[2 * i + 1] = static_cast<png_byte>(values[i] & 0xFF);
    }
    WriteContext context;
    context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context.error, onPngError, onPngWarning);
    if (context.png == nullptr) return fail("cannot start the PNG encoder");
    context.info = png_create_info_struct(context.png);
    if (context.info == nullptr) return fail("cannot start the PNG encoder");
    context.rows.resize(static_cast<std::size_t>(height));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    // The pointers lead into the stored buffer, which must live until writing ends. At 4 x 3 a row
    // takes 8 bytes, so the file's top row starts at offset 16, the last row in memory.
    for (int y = 0; y < height; ++y)
        context.rows[static_cast<std::size_t>(y)] = stored.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    if (!writePng(context, width, height, 16, PNG_COLOR_TYPE_GRAY))
        return fail(std::string("cannot encode the PNG: ") + context.error.text);
    return std::move(context.output);
}

}  // namespace platform
