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
    const QImage image = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32)
                                                  : source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // RGB32's unused byte reads as opaque.
    const QRgb alpha = image.hasAlphaChannel() ? 0 : 0xFF000000u;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return std::nullopt;
    Palette palette;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // Runs of one colour are the rule in a graph: a colour is looked up where it changes.
        QRgb last = in[0] | alpha;
        int index = palette.indexOf(last);
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x] | alpha;
            if (c != last) {
                index = palette.indexOf(c);
                last = c;
            }
            if (index < 0)
                return std::nullopt;
            out[x] = static_cast<uchar>(index);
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
