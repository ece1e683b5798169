/*
 * Compresses small pictures in memory with libjpeg and checks how TJPEGImage loads and decodes
 * them. A list of flat blocks serves twice: makeJpeg paints the picture from it, and the tests
 * later take the expected colours from it. Loading must yield the size alone, and the pixels come
 * with the first call of Bitmap, which also settles the depth until the next load. Colours are
 * compared within a tolerance because JPEG is lossy. The two common pictures are encoded once and
 * shared, so a test that damages data works on a copy.
 */
#include "Jpeg.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

// 163 = 10 * 16 + 3 and 158 = 9 * 16 + 14, so the last MCU column holds 3 picture columns and the
// last MCU row 14 picture rows.
constexpr int kWidth = 163;  // not a multiple of the 16-pixel MCU, so the edges are partial
constexpr int kHeight = 158;

struct Block {
    QRect area;
    QRgb colour;
};

// Six flat blocks, large enough that their centres are far from any edge ringing.
const std::vector<Block> kColourBlocks = {
    {QRect(0, 0, 56, 80), qRgb(220, 30, 30)},
    {QRect(56, 0, 56, 80), qRgb(30, 200, 40)},
    {QRect(112, 0, 51, 80), qRgb(30, 40, 210)},
    {QRect(0, 80, 56, 78), qRgb(240, 230, 40)},
    {QRect(56, 80, 56, 78), qRgb(250, 250, 250)},
    {QRect(112, 80, 51, 78), qRgb(40, 90, 160)},
};

// Upright bands, so that each row holds several levels.
const std::vector<Block> kGreyBlocks = {
    {QRect(0, 0, 54, kHeight), qRgb(30, 30, 30)},
    {QRect(54, 0, 55, kHeight), qRgb(128, 128, 128)},
    {QRect(109, 0, 54, kHeight), qRgb(220, 220, 220)},
};

QRgb colourAt(const std::vector<Block>& blocks, int x, int y)
{
    for (const Block& b : blocks)
        if (b.area.contains(x, y))
            return b.colour;
    // Not reached for the two lists above, which cover the whole picture: 56 + 56 + 51 = 163 and
    // 54 + 55 + 54 = 163 across, 80 + 78 = 158 down.
    return qRgb(0, 0, 0);
}

// Compresses the picture colourAt(x, y) into an in-memory baseline (or progressive) JPEG.
QByteArray makeJpeg(const std::function<QRgb(int, int)>& colourAt, bool grey, bool progressive = false)
{
    const int components = grey ? 1 : 3;
    std::vector<JSAMPLE> samples;
    samples.reserve(std::size_t(kWidth) * kHeight * components);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // This calls the parameter, which hides the function of the same name above.
            const QRgb c = colourAt(x, y);
            // A grey picture keeps the red channel alone, so its source colours need three equal
            // channels.
            samples.push_back(JSAMPLE(qRed(c)));
            if (!grey) {
                samples.push_back(JSAMPLE(qGreen(c)));
                samples.push_back(JSAMPLE(qBlue(c)));
            }
        }

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one prints the message and exits the process, so a failure to
    // encode ends the whole test run.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. Both variables hold their final values only after jpeg_finish_compress, and the
    // caller must free the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = components;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // afterwards, because this call would reset them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which ends the loop. Row 2 of a colour
        // picture starts at sample 2 * 163 * 3 = 978.
        JSAMPROW row = &samples[std::size_t(cinfo.next_scanline) * kWidth * components];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    // QByteArray copies the bytes, so the buffer from libjpeg can be freed right after.
    QByteArray data(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

QByteArray makeJpeg(const std::vector<Block>& blocks, bool grey, bool progressive = false)
{
    // Capturing by reference is enough, as the function is called only until makeJpeg returns.
    return makeJpeg([&blocks](int x, int y) { return colourAt(blocks, x, y); }, grey, progressive);
}

// Encoded at the first call and then shared by the tests, which must not change it.
const QByteArray& colourJpeg()
{
    static const QByteArray data = makeJpeg(kColourBlocks, false);
    return data;
}

const QByteArray& greyJpeg()
{
    static const QByteArray data = makeJpeg(kGreyBlocks, true);
    return data;
}

void expectClose(QRgb actual, QRgb expected, int tolerance, const char* where)
{
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << where;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << where;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << where;
}

void expectEmpty(const TJPEGImage& jpeg)
{
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 0);
    EXPECT_EQ(jpeg.Height(), 0);
    EXPECT_FALSE(jpeg.Decoded());
}

TEST(JpegLoad, ReadsOnlyTheHeader)
{
    // The size is known while Decoded() is still false, for three components as well as for one.
    for (const QByteArray* data : {&colourJpeg(), &greyJpeg()}) {
        TJPEGImage jpeg;
        jpeg.LoadFromData(*data);
        EXPECT_FALSE(jpeg.Empty());
        EXPECT_EQ(jpeg.Width(), kWidth);
        EXPECT_EQ(jpeg.Height(), kHeight);
        EXPECT_FALSE(jpeg.Decoded());
    }
}

TEST(JpegLoad, AnEmptyImageHasNoBitmap)
{
    TJPEGImage jpeg;
    expectEmpty(jpeg);
    // With nothing loaded, Bitmap returns a null image instead of raising, and the call does not
    // count as a decode.
    EXPECT_TRUE(jpeg.Bitmap(24).isNull());
    EXPECT_FALSE(jpeg.Decoded());
}

TEST(JpegLoad, BadHeadersRaiseAndLeaveTheImageEmpty)
{
    const QByteArray& good = colourJpeg();
    const qsizetype scan = good.indexOf("\xFF\xDA");  // start of scan: the header ends here
    ASSERT_GT(scan, 0);
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The cut at 100 falls in the second quantisation table: the start marker and JFIF segment
    // take 20 bytes and the first table segment 69, so the second begins at byte 89.
    const Case cases[] = {
        {"no bytes", QByteArray()},
        {"garbage", QByteArray("This is not a picture at all, just some text.")},
        {"start marker only", good.left(2)},
        {"cut inside the tables", good.left(100)},
        {"cut before the scan", good.left(scan)},
    };
    for (const Case& c : cases) {
        TJPEGImage jpeg;
        // A good picture is loaded and decoded first, so the checks below also prove that a failed
        // load drops the old size and the old bitmap.
        jpeg.LoadFromData(good);
        ASSERT_EQ(jpeg.Bitmap(24).width(), kWidth) << c.name;
        try {
            jpeg.LoadFromData(c.data);
            ADD_FAILURE() << c.name << ": no EJPEG";
        } catch (const EJPEG& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << c.name;
        }
        expectEmpty(jpeg);
        EXPECT_TRUE(jpeg.Bitmap(24).isNull()) << c.name;
    }
}

TEST(JpegLoad, FromFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(colourJpeg()), colourJpeg().size());
    // Closing flushes the buffered bytes; without it the load could find a short file.
    file.close();

    TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    EXPECT_EQ(jpeg.Width(), kWidth);
    EXPECT_EQ(jpeg.Height(), kHeight);
    // The centre of the first block is pixel (27, 39), well away from its borders, where
    // compression blurs neighbouring colours.
    expectClose(jpeg.Bitmap(24).pixel(kColourBlocks[0].area.center()), kColourBlocks[0].colour, 8,
                "first block");

    // A file that cannot be opened also empties the image, although a good picture was loaded
    // before.
    EXPECT_THROW(jpeg.LoadFromFile(dir.filePath(QStringLiteral("missing.jpg"))), EJPEG);
    expectEmpty(jpeg);
}

TEST(JpegDecode, FirstBitmapDecodesAtFullSize)
{
    struct Case {
        const char* name;
        QByteArray data;
        const std::vector<Block>* blocks;
        int depth;
        QImage::Format format;
        int tolerance;
    };
    // Depths 9 and 8 mark the switch: above 8 bits the result is RGB888, even for 32, and from 8
    // down it is Indexed8, even for 4. Palette cases get twice the tolerance, because the nearest
    // palette colour adds its own error to the JPEG loss.
    const Case cases[] = {
        {"colour, 24 bits", colourJpeg(), &kColourBlocks, 24, QImage::Format_RGB888, 8},
        {"colour, 32 bits", colourJpeg(), &kColourBlocks, 32, QImage::Format_RGB888, 8},
        {"colour, 9 bits", colourJpeg(), &kColourBlocks, 9, QImage::Format_RGB888, 8},
        {"colour, 8 bits", colourJpeg(), &kColourBlocks, 8, QImage::Format_Indexed8, 16},
        {"colour, 4 bits", colourJpeg(), &kColourBlocks, 4, QImage::Format_Indexed8, 16},
        {"grey, 24 bits", greyJpeg(), &kGreyBlocks, 24, QImage::Format_RGB888, 8},
        {"grey, 8 bits", greyJpeg(), &kGreyBlocks, 8, QImage::Format_Indexed8, 16},
        {"progressive, 24 bits", makeJpeg(kColourBlocks, false, true), &kColourBlocks, 24,
         QImage::Format_RGB888, 8},
        {"progressive, 8 bits", makeJpeg(kColourBlocks, false, true), &kColourBlocks, 8,
         QImage::Format_Indexed8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage jpeg;
        jpeg.LoadFromData(c.data);
        const QImage& image = jpeg.Bitmap(c.depth);
        EXPECT_TRUE(jpeg.Decoded());
        // These two stop the test on failure, since the loops below need a palette image for
        // pixelIndex and coordinates that lie inside it.
        ASSERT_EQ(image.format(), c.format);
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

        if (c.format == QImage::Format_Indexed8) {
            EXPECT_GT(image.colorCount(), 0);
            EXPECT_LE(image.colorCount(), 236);
            // Each index must have an entry in the colour table, or the pixel would have no
            // colour.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_LT(image.pixelIndex(x, y), image.colorCount()) << x << ", " << y;
        }
        for (const Block& b : *c.blocks) {
            const QPoint centre = b.area.center();
            expectClose(image.pixel(centre), b.colour, c.tolerance, "block centre");
        }
        // A grey picture must come out grey all over, to its partial last rows and columns.
        if (c.blocks == &kGreyBlocks) {
            // The comparison is exact, because a slight tint would pass the tolerance used at the
            // block centres.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const QRgb p = image.pixel(x, y);
                    ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
                }
        }
    }
}

// A picture of thousands of colours, like the splash picture, comes out in at most 236
// (the 20 reserved colours of a 256-colour system palette stay free), and still close to it.
TEST(JpegDecode, EightBitsGiveAtMost236ColoursCloseToThePicture)
{
    // Each channel runs from 0 to 255: red across, green down and blue along the diagonal, where x
    // + y reaches 162 + 157 = 319, the divisor. At x = 81 red is 81 * 255 / 162 = 127.
    const auto gradient = [](int x, int y) {
        return qRgb(x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), (x + y) * 255 / (kWidth + kHeight - 2));
    };
    TJPEGImage jpeg;
    jpeg.LoadFromData(makeJpeg(gradient, false));
    const QImage& image = jpeg.Bitmap(8);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_LE(image.colorCount(), 236);
    EXPECT_GT(image.colorCount(), 200) << "the palette is made for the picture, most of it used";
    double error = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The reference is the gradient itself, not a 24-bit decode, so the error includes the
            // JPEG loss as well as the palette's.
            const QRgb shown = image.pixel(x, y), meant = gradient(x, y);
            error += std::abs(qRed(shown) - qRed(meant)) + std::abs(qGreen(shown) - qGreen(meant))
                + std::abs(qBlue(shown) - qBlue(meant));
        }
    // The sum holds three differences a pixel, hence the division by 3 * 163 * 158 = 77262.
    const double meanError = error / (3.0 * kWidth * kHeight);
    EXPECT_LT(meanError, 8.0) << "mean error per channel";
}

TEST(JpegDecode, TheDecodedBitmapIsKept)
{
    TJPEGImage jpeg;
    jpeg.LoadFromData(colourJpeg());
    const QImage& first = jpeg.Bitmap(24);
    // Key and address are saved as plain values, because first and second may name the same
    // object, and comparing that with itself would prove nothing. constBits does not detach, so
    // asking for the address makes no copy.
    const qint64 key = first.cacheKey();
    const uchar* bits = first.constBits();

    // A later call, even for another depth, returns the same pixels without decoding.
    const QImage& second = jpeg.Bitmap(8);
    EXPECT_EQ(second.format(), QImage::Format_RGB888);
    EXPECT_EQ(second.cacheKey(), key);
    EXPECT_EQ(second.constBits(), bits);
    EXPECT_TRUE(jpeg.Decoded());

    // Loading again forgets the decoded picture.
    jpeg.LoadFromData(greyJpeg());
    EXPECT_FALSE(jpeg.Decoded());
    // The new picture follows the depth asked for now; the 24-bit choice made for the earlier one
    // is gone.
    EXPECT_EQ(jpeg.Bitmap(8).format(), QImage::Format_Indexed8);
}

TEST(JpegDecode, DamagedDataRaiseAndStayUndecoded)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    // This copy shares its bytes with the common picture until the first write, which detaches it,
    // so the other tests keep intact data.
    QByteArray corrupt = colourJpeg();
    // Overwrite part of the entropy-coded data with markers libjpeg cannot accept there.
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; i += 2) {
        corrupt[i] = char(0xFF);
        corrupt[i + 1] = char(0xC0);
    }
    // libjpeg's own source managers only warn when data end early, and fill in the rest of the
    // picture. Here even the loss of the 2-byte end marker must raise.
    const Case cases[] = {
        {"first half of a colour picture", colourJpeg().left(colourJpeg().size() / 2)},
        {"first half of a grey picture", greyJpeg().left(greyJpeg().size() / 2)},
        {"no end marker", colourJpeg().chopped(2)},
        {"markers inside the scan", corrupt},
    };
    for (const Case& c : cases) {
        for (int depth : {24, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", depth " << depth);
            TJPEGImage jpeg;
            // The damage lies after the header, so loading succeeds and the size is right; the
            // error may appear only in Bitmap.
            ASSERT_NO_THROW(jpeg.LoadFromData(c.data));
            EXPECT_EQ(jpeg.Width(), kWidth);
            // Twice: a failed decode leaves nothing behind, so the next call fails again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    jpeg.Bitmap(depth);
                    ADD_FAILURE() << "no EJPEG";
                } catch (const EJPEG& e) {
                    EXPECT_FALSE(e.Message().isEmpty());
                }
                // A failed decode differs from a failed load: the picture stays loaded, merely
                // undecoded.
                EXPECT_FALSE(jpeg.Decoded());
                EXPECT_FALSE(jpeg.Empty());
            }
        }
    }
}

} // namespace
