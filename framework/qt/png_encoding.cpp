#include "framework/qt/png_encoding.h"

#include <QBuffer>
#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Where the run of `colour` that goes on at `x` ends: four pixels at a time where the processor
// compares four at once, as most of the encoder's time went into this scan.
int RunEnd(const QRgb* in, int x, int width, QRgb alpha, QRgb colour) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
    for (; x + 4 <= width; x += 4) {
        const __m128i four =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), opaque);
        const unsigned same =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)));
        if (same != 0xFFFFu)
            return x + std::countr_one(same) / 4;
    }
#endif
    while (x < width && (in[x] | alpha) == colour)
        ++x;
    return x;
}

// Runs of one colour are the rule in a graph: a row's colours are looked up where they change,
// and `run(index, length)` hears of each run.
template <class Lookup, class Run>
bool IndexRow(const QRgb* in, int width, QRgb alpha, uchar* out, Lookup&& lookup, Run&& run) {
    for (int x = 0; x < width;) {
        const QRgb colour = in[x] | alpha;
        const int index = lookup(colour);
        if (index < 0)
            return false;
        const int end = RunEnd(in, x + 1, width, alpha, colour);
        std::memset(out + x, index, std::size_t(end - x));
        run(index, end - x);
        x = end;
    }
    return true;
}

// The zlib stream's Adler-32 taken run by run: n bytes of value v add n*v to the first sum
// and n times the first sum plus v*n*(n+1)/2 to the second, so a row costs its runs, not its
// bytes (zlib's adler32 over every byte took a fifth of the encoding).
class RunAdler {
public:
    void add(std::uint32_t value, std::uint64_t count) {
        b_ = (b_ + count * a_ + value * (count * (count + 1) / 2)) % modulus;
        a_ = (a_ + count * value) % modulus;
    }
    uLong value() const { return static_cast<uLong>(b_ << 16 | a_); }

private:
    static constexpr std::uint64_t modulus = 65521;
    std::uint64_t a_ = 1, b_ = 0;
};

// The PNG's stream is made of pieces of rows, each compressed from a fresh state as one part
// of the zlib stream, so that big images can be compressed on several threads. A piece holds
// the rows that fit before zlib's window must slide (some 64 KB of scanlines): sliding
// rewrites its tables and cost more than the compression itself, and a piece that starts
// afresh never slides. The pieces depend on the image's width alone, so the file's bytes do
// not depend on the machine nor on the number of threads.
int RowsPerPiece(int width) {
    return static_cast<int>(std::max<std::int64_t>(1, 65000 / (std::int64_t(width) + 1)));
}
int PiecesFor(int width, int height) {
    return static_cast<int>((std::int64_t(height) + RowsPerPiece(width) - 1) / RowsPerPiece(width));
}
int PieceStart(int width, int height, int piece) {
    return static_cast<int>(
        std::min<std::int64_t>(height, std::int64_t(piece) * RowsPerPiece(width)));
}

// Scanlines deflated as one piece of the image's zlib stream: raw deflate ending on a byte
// boundary, the last piece ending the stream. A graph is runs of one colour along its rows, so
// run-length matching does nearly all that full matching would, at half its time, and palette
// images compress best unfiltered; run-length matching needs no hash table, so a small one
// (memory level 5) does: less to clear at each piece's start, and the file is no bigger.
// Each piece starts from a fresh state, so its bytes do not depend on the pieces before it nor
// on the thread that made it; one compressor is reused from piece to piece, as allocating and
// faulting in its state costs more than a piece takes to compress.
class PieceDeflater {
public:
    PieceDeflater() = default;
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;
    ~PieceDeflater() {
        if (ready_)
            deflateEnd(&z_);
    }
    bool start() {
        if (ready_)
            return deflateReset(&z_) == Z_OK;
        ready_ = deflateInit2(&z_, 1, Z_DEFLATED, -MAX_WBITS, 5, Z_RLE) == Z_OK;
        return ready_;
    }
    // Appends the compressed bytes of `size` more bytes of the piece to `out`; `end` finishes
    // the piece, `last` the stream.
    bool add(const uchar* data, std::size_t size, bool end, bool last, QByteArray& out) {
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        do {
            z_.next_out = buffer_.data();
            z_.avail_out = static_cast<uInt>(buffer_.size());
            result = deflate(&z_, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            out.append(reinterpret_cast<const char*>(buffer_.data()),
                       static_cast<qsizetype>(buffer_.size() - z_.avail_out));
        } while (z_.avail_out == 0);
        return z_.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK);
    }

private:
    z_stream z_{};
    bool ready_ = false;
    std::array<Bytef, 16384> buffer_;
};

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

// One piece's rows as PNG scanlines (filter byte "none", then the palette indices that
// `lookup` gives) into `scanlines`, then compressed in one call into `out`, their checksum
// into `adler`.
template <class Lookup>
bool DeflatePiece(const Pixels& pixels, int piece, Lookup&& lookup, PieceDeflater& deflater,
                  std::vector<uchar>& scanlines, QByteArray& out, RunAdler& adler) {
    const int width = pixels.image.width(), height = pixels.image.height();
    const std::size_t stride = std::size_t(width) + 1;
    const int first = PieceStart(width, height, piece), end = PieceStart(width, height, piece + 1);
    scanlines.resize(stride * std::size_t(RowsPerPiece(width)));
    const auto run = [&](int index, int count) {
        adler.add(std::uint32_t(index), std::uint64_t(count));
    };
    uchar* line = scanlines.data();
    for (int y = first; y < end; ++y, line += stride) {
        line[0] = 0;
        adler.add(0, 1);
        if (!IndexRow(pixels.row(y), width, pixels.alpha, line + 1, lookup, run))
            return false;
    }
    return deflater.start() && deflater.add(scanlines.data(), stride * std::size_t(end - first),
                                            true, piece + 1 == PiecesFor(width, height), out);
}

// On the calling thread, row after row: each row indexed straight into the scanline it goes
// out as, the palette growing in the order the scan meets the colours.
bool DeflateOnThisThread(const Pixels& pixels, Palette& palette, QByteArray& stream) {
    std::vector<uchar> scanlines;
    RunAdler adler;
    PieceDeflater deflater;
    const auto lookup = [&](QRgb c) { return palette.indexOf(c); };
    for (int piece = 0; piece < PiecesFor(pixels.image.width(), pixels.image.height()); ++piece)
        if (!DeflatePiece(pixels, piece, lookup, deflater, scanlines, stream, adler))
            return false;
    AppendUint32(stream, static_cast<std::uint32_t>(adler.value()));
    return true;
}

// Runs first(w) for every worker w, then between(), then second(w) for every worker: the
// workers on threads of their own, the first, and any for which no thread could be started,
// on this one.
template <class First, class Between, class Second>
void InTwoPhases(std::size_t count, First&& first, Between&& between, Second&& second) {
    std::barrier sync(static_cast<std::ptrdiff_t>(count), [&]() noexcept { between(); });
    std::vector<std::thread> threads;
    std::vector<std::size_t> here{0};
    for (std::size_t i = 1; i < count; ++i) {
        try {
            threads.emplace_back([&, i] {
                first(i);
                sync.arrive_and_wait();
                second(i);
            });
            continue;
        } catch (const std::system_error&) {
        }
        here.push_back(i);
    }
    for (std::size_t i : here)
        first(i);
    // This thread stands in at the barrier for the workers it runs itself.
    for (std::size_t k = 1; k < here.size(); ++k)
        (void)sync.arrive(1);
    sync.arrive_and_wait();
    for (std::size_t i : here)
        second(i);
    for (std::thread& t : threads)
        t.join();
}

// Threads pay for themselves only on big images: at 1280 x 800 the calling thread alone
// encodes in some 0.5 ms, and four threads, with their start and their memory, took longer on
// a loaded machine. The pieces' bytes are the same either way.
constexpr std::int64_t threadsFromPixels = 4'000'000;
constexpr int workerCount = 4;

// The pieces on a few threads, each piece's colours first, then, with the image's palette
// merged from them, each piece compressed. Each worker keeps one compressor and one buffer for
// all its pieces.
bool DeflateOnThreads(const Pixels& pixels, Palette& palette, QByteArray& stream) {
    const int width = pixels.image.width(), height = pixels.image.height();
    const int count = PiecesFor(width, height);
    struct Piece {
        Palette colours; // the piece's own, in the order it first meets them
        bool tooManyColours = false;
        QByteArray deflated;
        RunAdler adler;
        bool ok = false;
    };
    struct Worker {
        PieceDeflater deflater;
        std::vector<uchar> scanlines;
    };
    std::vector<Piece> pieces(static_cast<std::size_t>(count));
    const int workers = std::min(workerCount, count);
    std::vector<std::unique_ptr<Worker>> own(static_cast<std::size_t>(workers));
    bool paletteComplete = true;
    // The pieces' colours in piece order are the colours in the order a scan of the whole
    // image first meets them.
    const auto mergeColours = [&] {
        for (const Piece& piece : pieces) {
            if (piece.tooManyColours) {
                paletteComplete = false;
                return;
            }
            for (QRgb colour : piece.colours.colours())
                if (palette.indexOf(colour) < 0) {
                    paletteComplete = false;
                    return;
                }
        }
    };
    InTwoPhases(
        std::size_t(workers),
        [&](std::size_t w) {
            try {
                own[w] = std::make_unique<Worker>();
                own[w]->scanlines.resize(std::size_t(width) + 1);
            } catch (const std::bad_alloc&) {
                for (int k = int(w); k < count; k += workers)
                    pieces[std::size_t(k)].tooManyColours = true;
                return;
            }
            for (int k = int(w); k < count; k += workers) {
                Piece& piece = pieces[std::size_t(k)];
                const auto lookup = [&](QRgb c) { return piece.colours.indexOf(c); };
                const int end = PieceStart(width, height, k + 1);
                for (int y = PieceStart(width, height, k); y < end && !piece.tooManyColours; ++y)
                    piece.tooManyColours =
                        !IndexRow(pixels.row(y), width, pixels.alpha, own[w]->scanlines.data(),
                                  lookup, [](int, int) {});
            }
        },
        mergeColours,
        [&](std::size_t w) {
            if (!paletteComplete)
                return;
            const auto lookup = [&](QRgb c) { return palette.find(c); };
            for (int k = int(w); k < count; k += workers) {
                Piece& piece = pieces[std::size_t(k)];
                try {
                    piece.ok = DeflatePiece(pixels, k, lookup, own[w]->deflater, own[w]->scanlines,
                                            piece.deflated, piece.adler);
                } catch (const std::bad_alloc&) {
                    piece.ok = false;
                }
            }
        });
    if (!paletteComplete)
        return false;
    uLong adler = adler32(0, nullptr, 0);
    for (int k = 0; k < count; ++k) {
        const Piece& piece = pieces[std::size_t(k)];
        if (!piece.ok)
            return false;
        stream.append(piece.deflated);
        const auto rows = PieceStart(width, height, k + 1) - PieceStart(width, height, k);
        adler = adler32_combine(adler, piece.adler.value(),
                                static_cast<z_off_t>((std::int64_t(width) + 1) * rows));
    }
    AppendUint32(stream, static_cast<std::uint32_t>(adler));
    return true;
}

// The image as an 8-bit palette PNG; empty when it has more than 256 colours or the
// compressor fails.
QByteArray IndexedPngBytes(const QImage& source) {
    const Pixels pixels = PixelsOf(source);
    if (pixels.image.isNull())
        return {};
    const int width = pixels.image.width(), height = pixels.image.height();
    // A piece is at least one row, and zlib counts its sizes in 32 bits.
    if (std::int64_t(width) + 1 > 0x3FFFFFFF)
        return {};
    Palette palette;
    QByteArray stream("\x78\x01", 2); // deflate, 32 KB window, fastest
    const bool parallel = std::thread::hardware_concurrency() > 1 &&
                          std::int64_t(width) * height >= threadsFromPixels;
    try {
        if (!(parallel ? DeflateOnThreads(pixels, palette, stream)
                       : DeflateOnThisThread(pixels, palette, stream)))
            return {};
    } catch (const std::bad_alloc&) {
        return {};
    }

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
        if (!IndexRow(
                pixels.row(y), pixels.image.width(), pixels.alpha, indexed.scanLine(y),
                [&](QRgb c) { return palette.indexOf(c); }, [](int, int) {}))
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
