#pragma once
// An image as PNG bytes, its pixels exactly as they are. A graph has a few hundred colours
// at most (the window's, the trace's, the grid's and the text's edges), so the image goes
// out as 8-bit indexed colour whenever it has no more than 256: the encoder then compresses
// a quarter of the bytes, several times faster, and the file is smaller. Images with more
// colours are written as they are.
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
