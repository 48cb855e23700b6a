#include "framework/qt/png_encoding.h"

#include <QBuffer>
#include <algorithm>
#include <array>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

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
    // The index of a colour already in the palette, -1 for any other; safe to call from
    // several threads at once.
    int find(QRgb colour) const {
        for (std::uint32_t slot = hash(colour);; slot = (slot + 1) & mask) {
            if (indexes_[slot] < 0 || keys_[slot] == colour)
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

// The image in 32 bits a pixel, and the mask that makes RGB32's unused byte read as opaque.
struct Pixels {
    QImage image;
    QRgb alpha = 0;
    const QRgb* row(int y) const { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }
};

Pixels PixelsOf(const QImage& source) {
    Pixels p;
    p.image = source.hasAlphaChannel() ? source.convertToFormat(QImage::Format_ARGB32)
                                       : source.convertToFormat(QImage::Format_RGB32);
    p.alpha = p.image.hasAlphaChannel() ? 0 : 0xFF000000u;
    return p;
}

// Runs of one colour are the rule in a graph: a row's colours are looked up where they change.
template <class Lookup>
bool IndexRow(const QRgb* in, int width, QRgb alpha, uchar* out, Lookup&& lookup) {
    for (int x = 0; x < width;) {
        const QRgb colour = in[x] | alpha;
        const int index = lookup(colour);
        if (index < 0)
            return false;
        int end = x + 1;
        while (end < width && (in[end] | alpha) == colour)
            ++end;
        std::memset(out + x, index, std::size_t(end - x));
        x = end;
    }
    return true;
}

// The PNG is written in a fixed number of bands of rows, each indexed and compressed on its
// own thread into a piece of one zlib stream; the count is fixed so that the file's bytes do
// not depend on the machine.
constexpr int bandCount = 8;

struct Band {
    int firstRow = 0, endRow = 0;
    Palette colours;                  // the band's own, in the order it first meets them
    bool unindexed = false;           // too many colours, or no memory for the indices
    std::unique_ptr<uchar[]> indices; // into the band's colours, row after row
    std::array<uchar, 256> toImage;   // band index -> the image's palette index
    std::string deflated;
    uLong adler = 0;
    std::size_t rawSize = 0;
    bool ok = false;
};

std::vector<Band> BandsOf(int height) {
    const int count = std::min(bandCount, height);
    std::vector<Band> bands(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[std::size_t(i)].firstRow = static_cast<int>(std::int64_t(height) * i / count);
        bands[std::size_t(i)].endRow = static_cast<int>(std::int64_t(height) * (i + 1) / count);
    }
    return bands;
}

// Runs first(i) for every band, then between(), then second(i) for every band: in parallel,
// the bands on threads of their own; the first band, and any band no thread could be started
// for, on this one.
template <class First, class Between, class Second>
void InTwoPhases(std::size_t count, bool parallel, First&& first, Between&& between,
                 Second&& second) {
    std::barrier sync(static_cast<std::ptrdiff_t>(count), [&]() noexcept { between(); });
    std::vector<std::thread> threads;
    std::vector<std::size_t> here{0};
    for (std::size_t i = 1; i < count; ++i) {
        if (parallel) {
            try {
                threads.emplace_back([&, i] {
                    first(i);
                    sync.arrive_and_wait();
                    second(i);
                });
                continue;
            } catch (const std::system_error&) {
            }
        }
        here.push_back(i);
    }
    for (std::size_t i : here)
        first(i);
    // This thread stands in at the barrier for the bands it works itself.
    for (std::size_t k = 1; k < here.size(); ++k)
        (void)sync.arrive(1);
    sync.arrive_and_wait();
    for (std::size_t i : here)
        second(i);
    for (std::thread& t : threads)
        t.join();
}

void IndexBand(const Pixels& pixels, Band& band) {
    const int width = pixels.image.width();
    band.indices.reset(new uchar[std::size_t(width) * std::size_t(band.endRow - band.firstRow)]);
    uchar* out = band.indices.get();
    for (int y = band.firstRow; y < band.endRow; ++y, out += width) {
        if (!IndexRow(pixels.row(y), width, pixels.alpha, out,
                      [&](QRgb c) { return band.colours.indexOf(c); })) {
            band.unindexed = true;
            return;
        }
    }
}

// The band's rows as PNG scanlines (filter byte "none", then the image's palette indices)
// compressed as one part of a zlib stream: raw deflate ending on a byte boundary, the last
// band ending the stream. A graph is runs of one colour along its rows, so run-length matching
// does nearly all that full matching would, at half its time (the file is some 15 KB against
// 9 KB), and palette images compress best unfiltered.
void CompressBand(bool last, int width, Band& band) {
    const std::size_t w = std::size_t(width), stride = w + 1;
    const std::size_t rows = std::size_t(band.endRow - band.firstRow);
    band.rawSize = stride * rows;
    band.deflated.resize(compressBound(static_cast<uLong>(band.rawSize)) + 16);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK)
        return;
    z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    z.avail_out = static_cast<uInt>(band.deflated.size());
    // Row by row through one scanline's buffer: the band's scanlines are never all in memory.
    std::vector<uchar> scanline(stride, 0);
    band.adler = adler32(0, nullptr, 0);
    bool done = true;
    for (std::size_t r = 0; r < rows && done; ++r) {
        const uchar* in = band.indices.get() + w * r;
        for (std::size_t x = 0; x < w; ++x)
            scanline[x + 1] = band.toImage[in[x]];
        band.adler = adler32(band.adler, scanline.data(), static_cast<uInt>(stride));
        z.next_in = scanline.data();
        z.avail_in = static_cast<uInt>(stride);
        const bool end = r + 1 == rows;
        const int result = deflate(&z, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        done = z.avail_in == 0 && (end && last ? result == Z_STREAM_END : result == Z_OK);
    }
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    band.ok = done;
}

void AppendUint32(QByteArray& out, std::uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void AppendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    AppendUint32(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    AppendUint32(
        out, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

// The image as an 8-bit palette PNG; empty when it has more than 256 colours or the
// compressor fails.
QByteArray IndexedPngBytes(const QImage& source) {
    const Pixels pixels = PixelsOf(source);
    if (pixels.image.isNull())
        return {};
    const int width = pixels.image.width(), height = pixels.image.height();
    // Each band is one zlib piece, whose sizes are counted in 32 bits.
    if (std::int64_t(width + 1) * height / bandCount > 0x3FFFFFFF)
        return {};
    std::vector<Band> bands = BandsOf(height);
    // The bands' colours in band order are the colours in the order a scan of the whole
    // image first meets them.
    Palette palette;
    bool paletteComplete = true;
    auto mergeColours = [&] {
        for (Band& band : bands) {
            if (band.unindexed) {
                paletteComplete = false;
                return;
            }
            const QList<QRgb>& own = band.colours.colours();
            for (qsizetype k = 0; k < own.size(); ++k) {
                const int index = palette.indexOf(own[k]);
                if (index < 0) {
                    paletteComplete = false;
                    return;
                }
                band.toImage[std::size_t(k)] = static_cast<uchar>(index);
            }
        }
    };
    // Threads pay for themselves from some 64 000 pixels on; the bytes are the same either way.
    const bool parallel =
        std::thread::hardware_concurrency() > 1 && std::int64_t(width) * height >= 65536;
    InTwoPhases(
        bands.size(), parallel,
        [&](std::size_t i) {
            try {
                IndexBand(pixels, bands[i]);
            } catch (const std::bad_alloc&) {
                bands[i].unindexed = true;
            }
        },
        mergeColours,
        [&](std::size_t i) {
            try {
                if (paletteComplete)
                    CompressBand(i + 1 == bands.size(), width, bands[i]);
            } catch (const std::bad_alloc&) {
                bands[i].ok = false;
            }
        });
    if (!paletteComplete)
        return {};

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendUint32(header, static_cast<std::uint32_t>(width));
    AppendUint32(header, static_cast<std::uint32_t>(height));
    header.append("\x08\x03\x00\x00\x00", 5); // 8 bits, palette, deflate, no interlace
    AppendChunk(out, "IHDR", header);
    QByteArray colours, alphas;
    int lastTranslucent = -1;
    for (int i = 0; i < palette.colours().size(); ++i) {
        const QRgb c = palette.colours()[i];
        colours.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        alphas.append(char(qAlpha(c)));
        if (qAlpha(c) != 255)
            lastTranslucent = i;
    }
    AppendChunk(out, "PLTE", colours);
    if (lastTranslucent >= 0)
        AppendChunk(out, "tRNS", alphas.left(lastTranslucent + 1));
    if (pixels.image.dotsPerMeterX() > 0 && pixels.image.dotsPerMeterY() > 0) {
        QByteArray physical;
        AppendUint32(physical, static_cast<std::uint32_t>(pixels.image.dotsPerMeterX()));
        AppendUint32(physical, static_cast<std::uint32_t>(pixels.image.dotsPerMeterY()));
        physical.append('\x01'); // per metre
        AppendChunk(out, "pHYs", physical);
    }
    QByteArray stream("\x78\x01", 2); // deflate, 32 KB window, fastest
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok)
            return {};
        stream.append(band.deflated.data(), static_cast<qsizetype>(band.deflated.size()));
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawSize));
    }
    AppendUint32(stream, static_cast<std::uint32_t>(adler));
    AppendChunk(out, "IDAT", stream);
    AppendChunk(out, "IEND", {});
    return out;
}

} // namespace

std::optional<QImage> ExactIndexedImage(const QImage& source) {
    const Pixels pixels = PixelsOf(source);
    if (pixels.image.isNull())
        return std::nullopt;
    QImage indexed(pixels.image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return std::nullopt;
    Palette palette;
    for (int y = 0; y < pixels.image.height(); ++y)
        if (!IndexRow(pixels.row(y), pixels.image.width(), pixels.alpha, indexed.scanLine(y),
                      [&](QRgb c) { return palette.indexOf(c); }))
            return std::nullopt;
    indexed.setColorTable(palette.colours());
    indexed.setDotsPerMeterX(pixels.image.dotsPerMeterX());
    indexed.setDotsPerMeterY(pixels.image.dotsPerMeterY());
    return indexed;
}

QByteArray PngBytes(const QImage& image) {
    if (image.isNull())
        return {};
    if (QByteArray indexed = IndexedPngBytes(image); !indexed.isEmpty())
        return indexed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}
