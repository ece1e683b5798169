#include "Jpeg.h"

#include "backend/Peers.h"

#include <cerrno>
#include <charconv>
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg's own error_exit ends the process. Ours formats the message and jumps back
// to decompress(): a C++ exception must not unwind through libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg's pointer to it also points to the whole
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->escape, 1);
}

// A warning (level -1) means damaged data; for a truncated stream libjpeg would fill
// the rest with grey and carry on as if all were well. We fail instead.
// Trace messages (level >= 0) are dropped.
void emitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        errorExit(cinfo);
}

void outputMessage(j_common_ptr) {}

std::vector<std::uint32_t> colourTable(const jpeg_decompress_struct& cinfo)
{
    // A quantised grey picture has a one-component colour map.
    const bool grey = cinfo.out_color_components == 1;
    std::vector<std::uint32_t> table;
    table.reserve(static_cast<std::size_t>(cinfo.actual_number_of_colors));
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
        table.push_back(std::uint32_t(cinfo.colormap[0][i]) << 16 | std::uint32_t(cinfo.colormap[grey ? 0 : 1][i]) << 8
                        | cinfo.colormap[grey ? 0 : 2][i]);
    return table;
}

// Spreads the grey samples at the start of an RGB888 row over its three channels,
// from the right so that no sample is overwritten before it is read.
void widenGrey(unsigned char* row, int width)
{
    for (int x = width - 1; x >= 0; --x)
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
}

// Makes *image the black picture the decompressor is about to fill, with its colour
// table when quantised. No C++ exception may leave it: it runs between libjpeg's calls.
bool allocate(TBitmap& image, const jpeg_decompress_struct& cinfo) noexcept
{
    try {
        image = TBitmap(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                        cinfo.quantize_colors ? pf8bit : pf24bit);
        if (cinfo.quantize_colors)
            image.Palette = colourTable(cinfo);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Writes "Not enough memory for a <width> x <height> picture" into message without
// allocating, and without snprintf: MinGW's would bring its whole formatting code (floating
// point too) into the Windows executable.
void describeShortage(char (&message)[JMSG_LENGTH_MAX], unsigned width, unsigned height)
{
    char* out = message;
    char* const end = message + sizeof message - 1;
    const auto text = [&](std::string_view part) {
        for (const char c : part)
            if (out < end)
                *out++ = c;
    };
    const auto number = [&](unsigned value) {
        char digits[16];
        text({digits, std::to_chars(digits, digits + sizeof digits, value).ptr});
    };
    text("Not enough memory for a ");
    number(width);
    text(" x ");
    number(height);
    text(" picture");
    *out = '\0';
}

// Reads the header of the JPEG stream in data into width and height and, when image is
// not null, decodes the whole picture into *image (depth as for TJPEGImage::Bitmap).
// Returns false with the reason in err.message; the decompressor is destroyed either way.
// libjpeg's failures land at the setjmp below, so no object with a destructor may be
// alive in this frame while libjpeg runs.
bool decompress(const std::string& data, TBitmap* image, int depth, ErrorManager& err,
                int& width, int& height)
{
    jpeg_decompress_struct cinfo{};  // zeroed, so that destroying it is safe at any point
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    if (setjmp(err.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    jpeg_create_decompress(&cinfo);
    // An empty buffer is refused here with libjpeg's "Empty input buffer".
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);

    if (image) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = 1;
        cinfo.dct_method = JDCT_FLOAT;
        // Grey is decoded as grey, which every libjpeg supports, and widened to RGB below.
        // Other colour spaces are asked for RGB; libjpeg refuses those it cannot convert
        // (CMYK), and that failure becomes EJPEG like any other.
        cinfo.out_color_space =
            cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
        if (depth <= 8) {
            cinfo.quantize_colors = TRUE;
            cinfo.desired_number_of_colors = 236;
        }
        jpeg_start_decompress(&cinfo);

        if (!allocate(*image, cinfo)) {
            describeShortage(err.message, cinfo.output_width, cinfo.output_height);
            jpeg_destroy_decompress(&cinfo);
            return false;
        }

        const bool widen = !cinfo.quantize_colors && cinfo.output_components == 1;
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = image->ScanLine(static_cast<int>(cinfo.output_scanline));
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (widen)
                widenGrey(row, width);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

void TJPEGImage::LoadFromData(const std::string& data)
{
    *this = TJPEGImage();
    ErrorManager err;
    int width = 0;
    int height = 0;
    if (!decompress(data, nullptr, 0, err, width, height))
        throw EJPEG(err.message);
    FData = data;
    FWidth = width;
    FHeight = height;
}

// C stdio rather than a file stream: a stream brings the whole of the standard library's
// locale support into the static Windows executable, several hundred kilobytes of it.
void TJPEGImage::LoadFromFile(const String& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        const int error = errno;
        *this = TJPEGImage();
        throw EJPEG("Cannot open file \"" + path + "\". " + std::strerror(error));
    }
    std::string data;
    char chunk[16384];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get()))
        data.append(chunk, got);
    LoadFromData(data);
}

void TJPEGImage::LoadFromResourceName(const String& name)
{
    std::string data;
    if (!ReadResource(name, data)) {
        *this = TJPEGImage();
        throw EJPEG("Resource " + name + " not found");
    }
    LoadFromData(data);
}

const TBitmap& TJPEGImage::Bitmap(int screenDepth)
{
    if (FBitmap.Empty() && !FData.empty()) {
        TBitmap image;
        ErrorManager err;
        int width = 0;
        int height = 0;
        if (!decompress(FData, &image, screenDepth, err, width, height))
            throw EJPEG(err.message);
        FBitmap = std::move(image);
    }
    return FBitmap;
}
