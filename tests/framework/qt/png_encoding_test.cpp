// PNG files of exactly the image's pixels: indexed colour when there are at most 256 colours,
// the image as it is beyond that.
#include <QImage>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "framework/qt/png_encoding.h"

namespace {

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// An image of `colours` different colours, in runs and scattered.
QImage Image(int colours, QImage::Format format, std::mt19937& rng) {
    QImage image(67, 41, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int k = (x / 3 + y * 7 + static_cast<int>(rng() % 2)) % colours;
            image.setPixel(x, y,
                           qRgba(k & 0xFF, (k * 37 + 90) & 0xFF, k >> 8, 255 - (k % 3) * 100));
        }
    return image;
}

TEST(PngEncoding, SamePixelsInTheFileForEveryNumberOfColours) {
    std::mt19937 rng(9);
    struct Case {
        int colours;
        QImage::Format format;
        bool indexed;
    };
    const Case cases[] = {
        {1, QImage::Format_RGB32, true},    {2, QImage::Format_RGB32, true},
        {166, QImage::Format_RGB32, true},  {256, QImage::Format_RGB32, true},
        {257, QImage::Format_RGB32, false}, {2000, QImage::Format_RGB32, false},
        {200, QImage::Format_ARGB32, true}, {300, QImage::Format_ARGB32, false},
    };
    for (const Case& c : cases) {
        const QImage image = Image(c.colours, c.format, rng);
        const auto indexed = ExactIndexedImage(image);
        EXPECT_EQ(indexed.has_value(), c.indexed) << c.colours << " colours";
        if (indexed) {
            EXPECT_EQ(indexed->format(), QImage::Format_Indexed8);
            EXPECT_TRUE(SamePixels(*indexed, image)) << c.colours << " colours";
        }
        const QByteArray png = PngBytes(image);
        ASSERT_FALSE(png.isEmpty());
        const QImage read = QImage::fromData(png, "PNG");
        // A palette file (a grey palette would be read back as grey levels).
        EXPECT_EQ(!read.colorTable().isEmpty(), c.indexed) << c.colours << " colours";
        EXPECT_TRUE(SamePixels(read, image)) << c.colours << " colours";
    }
    EXPECT_FALSE(ExactIndexedImage(QImage()).has_value());
    EXPECT_TRUE(PngBytes(QImage()).isEmpty());
}

// The palette file is written in pieces of rows compressed apart (some 64 KB of rows each),
// on threads from four million pixels on: images of one row, of one column, of rows wider
// than a piece, and of colours that each piece has few of but all together too many, small
// and large (on threads), read back as the same pixels.
TEST(PngEncoding, EveryShapeOfImageReadsBackTheSame) {
    std::mt19937 rng(4);
    struct Case {
        int width, height, colours;
        bool indexed;
    };
    const Case cases[] = {{1, 1, 1, true},       {5, 1, 3, true},         {3, 2, 5, true},
                          {9, 7, 40, true},      {1, 300, 200, true},     {300, 9, 255, true},
                          {100, 800, 256, true}, {90, 800, 257, false},   {80, 900, 600, false},
                          {70000, 2, 30, true},  {2100, 2000, 256, true}, {2000, 2100, 300, false}};
    for (const Case& c : cases) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        // Each colour stays in a few neighbouring rows, so the bands meet different ones.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int k = (y * c.colours / c.height + x % 2 + int(rng() % 2)) % c.colours;
                image.setPixel(x, y, qRgb(k & 0xFF, k >> 8, 7));
            }
        const QImage read = QImage::fromData(PngBytes(image), "PNG");
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                                 std::to_string(c.colours) + " colours";
        EXPECT_EQ(!read.colorTable().isEmpty(), c.indexed) << what;
        EXPECT_TRUE(SamePixels(read, image)) << what;
    }
}

// Nothing in the file but what the pixels need, and what a reader checks: the chunks' CRCs
// and the stream's checksum (a reader that checks neither would pass the test above).
TEST(PngEncoding, TheFileIsWellFormed) {
    QImage image(120, 50, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 128));
    image.setPixel(3, 40, qRgba(200, 0, 0, 255));
    const QByteArray png = PngBytes(image);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    std::vector<std::string> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const auto u32 = [&](qsizetype i) {
            return std::uint32_t(uchar(png[i])) << 24 | std::uint32_t(uchar(png[i + 1])) << 16 |
                   std::uint32_t(uchar(png[i + 2])) << 8 | std::uint32_t(uchar(png[i + 3]));
        };
        const std::uint32_t length = u32(at);
        ASSERT_LE(at + 12 + qsizetype(length), png.size());
        const auto* typed = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        EXPECT_EQ(u32(at + 8 + length), crc32(0, typed, length + 4));
        const std::string type(png.constData() + at + 4, 4);
        chunks.push_back(type);
        if (type == "IDAT") {
            // The zlib stream as a whole: header, the bands' pieces, one checksum.
            std::vector<Bytef> raw(std::size_t(50 * 121));
            uLongf size = uLongf(raw.size());
            EXPECT_EQ(uncompress(raw.data(), &size, typed + 4, length), Z_OK);
            EXPECT_EQ(size, raw.size());
        }
        at += 12 + qsizetype(length);
    }
    EXPECT_EQ(at, png.size());
    const std::vector<std::string> expected = {"IHDR", "PLTE", "tRNS", "pHYs", "IDAT", "IEND"};
    EXPECT_EQ(chunks, expected);
}

} // namespace
