#pragma once
// An image as PNG bytes, its pixels exactly as they are. A graph has a few hundred colours
// at most (the window's, the trace's, the grid's and the text's edges), so the image goes
// out as 8-bit indexed colour whenever it has no more than 256: a quarter of the bytes to
// compress, run-length matched, in pieces small enough that zlib never slides its window, on
// the calling thread (on a few threads for images of millions of pixels): a full graph
// renders to a file some 10 times faster than through Qt's writer of the 32-bit image. Images
// with more colours are written by Qt as they are.
//
// Bytes in memory, to be written with the program's atomic writer (QImage::save can lose a
// write error).

#include <QByteArray>
#include <QImage>
#include <optional>

// The image with the same pixels in Format_Indexed8, or nothing when it has more than 256
// colours. Alpha is kept only for formats that have it; RGB32's unused byte is ignored.
std::optional<QImage> ExactIndexedImage(const QImage& image);

// The PNG file's bytes; empty when the encoder failed.
QByteArray PngBytes(const QImage& image);
