#include "framework/qt/png_encoding.h"

#include <QBuffer>
#include <array>
#include <cstdint>

namespace {

// Colour -> palette index, open addressing; the table is four times the palette so probes
// stay short.
class Palette {
public:
    // The index of the colour, added when new; -1 when the palette is full.
    int indexOf(QRgb colour) {
        std::uint32_t slot = hash(colour);
        for (;; slot = (slot + 1) & mask) {
            if (indexes_[slot] < 0) {
                if (colours_.size() == 256)
                    return -1;
                indexes_[slot] = static_cast<int>(colours_.size());
                keys_[slot] = colour;
                colours_.push_back(colour);
                return indexes_[slot];
            }
            if (keys_[slot] == colour)
                return indexes_[slot];
        }
    }
    const QList<QRgb>& colours() const { return colours_; }

private:
    static constexpr std::uint32_t size = 1024, mask = size - 1;
    static std::uint32_t hash(QRgb c) { return (c * 2654435761u) >> 22; }
    std::array<QRgb, size> keys_{};
    std::array<int, size> indexes_ = [] {
        std::array<int, size> a{};
        a.fill(-1);
        return a;
    }();
    QList<QRgb> colours_;
};

} // namespace

std::optional<QImage> ExactIndexedImage(const QImage& source) {
    const QImage image = source.hasAlphaChannel()
                             ? source.convertToFormat(QImage::Format_ARGB32)
                             : source.convertToFormat(QImage::Format_RGB32);
    const bool opaque = !image.hasAlphaChannel();
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull() && !image.isNull())
        return std::nullopt;
    Palette palette;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // Runs of one colour are the rule in a graph: the last colour is looked up once.
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = opaque ? (in[x] | 0xFF000000u) : in[x];
            if (lastIndex < 0 || c != last) {
                lastIndex = palette.indexOf(c);
                if (lastIndex < 0)
                    return std::nullopt;
                last = c;
            }
            out[x] = static_cast<uchar>(lastIndex);
        }
    }
    indexed.setColorTable(palette.colours());
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    return indexed;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto indexed = ExactIndexedImage(image);
    if (!(indexed ? *indexed : image).save(&buffer, "PNG"))
        return {};
    return bytes;
}
