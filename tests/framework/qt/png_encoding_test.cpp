// PNG files of exactly the image's pixels: indexed colour when there are at most 256 colours,
// the image as it is beyond that.
#include <QImage>
#include <gtest/gtest.h>
#include <random>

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

} // namespace
