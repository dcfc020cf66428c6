#pragma once

// Small real pictures for page items: a GIF written by hand (Qt reads GIF
// but does not write it), every other format through QImage; and PNGs
// written chunk by chunk that cannot be decoded.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <array>
#include <cstdint>

namespace dltest {

// A 1 x 1 GIF of that colour.
inline QByteArray gifPicture(QRgb colour)
{
    QByteArray b("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    b += char(qRed(colour));
    b += char(qGreen(colour));
    b += char(qBlue(colour));
    b += QByteArray("\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 22);
    return b;
}

// A 7 x 5 picture of that colour in format ("GIF", "JPG", "PNG", "BMP").
inline QByteArray picture(const char* format, QRgb colour)
{
    if (QByteArray(format) == "GIF")
        return gifPicture(colour);
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

namespace detail {

inline quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<quint8>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A PNG chunk: length, type, data and the CRC of type and data.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(static_cast<quint32>(data.size())) + body + be32(crc32(body));
}

} // namespace detail

// A PNG whose header claims width x height pixels of RGBA at 8 bits but
// whose image data holds only the first rows (all zero, zlib-compressed):
// its header reads well, its decoding fails ("Not enough image data").
inline QByteArray truncatedPng(quint32 width, quint32 height, int rows)
{
    const QByteArray ihdr = detail::be32(width) + detail::be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // A row is its filter byte and four bytes a pixel; qCompress puts the
    // length in four bytes before the zlib stream.
    const QByteArray raw(static_cast<qsizetype>(rows) * (1 + 4 * static_cast<qsizetype>(width)), '\0');
    const QByteArray idat = qCompress(raw, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + detail::pngChunk("IHDR", ihdr) + detail::pngChunk("IDAT", idat)
           + detail::pngChunk("IEND", {});
}

// A 7 x 5 PNG whose image data chunk has a wrong CRC.
inline QByteArray pngWithBadCrc()
{
    QByteArray png = picture("PNG", qRgb(0, 0, 255));
    const qsizetype idat = png.indexOf("IDAT");
    if (idat < 4)
        return png;
    const qsizetype crcAt = idat + 4 + qFromBigEndian<quint32>(png.constData() + idat - 4);
    png[crcAt] = static_cast<char>(png[crcAt] ^ 0x5A);
    return png;
}

// The PNG signature and a valid header chunk for 7 x 5 pixels, then bytes
// that are no chunk at all.
inline QByteArray pngWithGarbageAfterTheHeader()
{
    const QByteArray ihdr = detail::be32(7) + detail::be32(5) + QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray garbage(200, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + detail::pngChunk("IHDR", ihdr) + garbage;
}

} // namespace dltest
