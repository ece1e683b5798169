// The cross-built libjpeg on Windows, used the way the program uses it: <windows.h> comes
// first (its own `boolean` and FALSE/TRUE must not change the layout of libjpeg's structures,
// which jpeg_create_decompress checks), the picture comes from a resource of the executable,
// the floating-point IDCT decodes into 24-bit rows or, for screens of 8 bits per pixel,
// libjpeg quantises to 236 colours, and a damaged picture ends at a setjmp, not the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct Bytes {
    const unsigned char *data;
    size_t size;
};

Bytes splashResource()
{
    HRSRC res = FindResourceA(nullptr, "SPLASH_JPEG", MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (!res)
        return {nullptr, 0};
    return {static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, res))),
            SizeofResource(nullptr, res)};
}

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void jumpOut(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorJump *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->escape, 1);
}

struct Decoded {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, components = 0, paletteSize = 0;
    std::vector<unsigned char> pixels; // rows of width * components samples
};

// Nothing with a destructor lives between setjmp and the jump: the result is filled in place.
void decode(Bytes in, bool quantise, Decoded &out)
{
    jpeg_decompress_struct cinfo;
    ErrorJump err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOut;
    if (setjmp(err.escape)) {
        out.error = err.message;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, in.data, static_cast<unsigned long>(in.size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.out_color_space = JCS_RGB;
    if (quantise) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
    }
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.components = cinfo.output_components;
    out.paletteSize = quantise ? cinfo.actual_number_of_colors : 0;
    out.pixels.resize(size_t(out.width) * out.height * out.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.pixels[size_t(cinfo.output_scanline) * out.width * out.components];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.ok = true;
}

const unsigned char *at(const Decoded &d, int x, int y)
{
    return &d.pixels[(size_t(y) * d.width + x) * d.components];
}

TEST(JpegRuntime, SplashDecodesInFullColour)
{
    Bytes splash = splashResource();
    ASSERT_NE(splash.data, nullptr) << "the picture is not among the executable's resources";
    Decoded d;
    decode(splash, false, d);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, 163);
    EXPECT_EQ(d.height, 158);
    ASSERT_EQ(d.components, 3);
    // The Earth on black: space in the corner, the lit planet in the middle.
    const unsigned char *corner = at(d, 2, 2), *middle = at(d, d.width / 2, d.height / 2);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 150);
}

TEST(JpegRuntime, QuantisesToAtMost236Colours)
{
    Decoded d;
    decode(splashResource(), true, d);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.components, 1);
    EXPECT_GT(d.paletteSize, 200);
    EXPECT_LE(d.paletteSize, 236);
    std::set<unsigned char> used(d.pixels.begin(), d.pixels.end());
    EXPECT_GT(used.size(), 100u);
    EXPECT_LT(int(*used.rbegin()), d.paletteSize);
}

// A zero width in the frame header: libjpeg stops with "Empty JPEG image".
std::vector<unsigned char> withZeroWidth(Bytes in)
{
    std::vector<unsigned char> copy(in.data, in.data + in.size);
    for (size_t i = 2; i + 9 < copy.size(); ++i) {
        if (copy[i] == 0xFF && (copy[i + 1] == 0xC0 || copy[i + 1] == 0xC2)) {
            copy[i + 7] = copy[i + 8] = 0; // SOFn: length(2) precision(1) height(2) width(2)
            break;
        }
    }
    return copy;
}

TEST(JpegRuntime, DamagedPictureFailsWithAMessage)
{
    Bytes splash = splashResource();
    ASSERT_NE(splash.data, nullptr);
    std::vector<unsigned char> zeroWidth = withZeroWidth(splash);
    struct {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"not a JPEG", {splash.data + 2, splash.size - 2}},
        {"nothing at all", {splash.data, 0}},
        {"zero width", {zeroWidth.data(), zeroWidth.size()}},
    };
    for (const auto &c : cases) {
        Decoded d;
        decode(c.bytes, false, d);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_FALSE(d.error.empty()) << c.what;
    }
}

} // namespace
