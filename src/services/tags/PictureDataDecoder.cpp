/*
 * Turns one picture tag item's bytes into cover bytes, or nothing. Raw image bytes are tried
 * first; only a metadata_block_picture key goes on to UTF-8 Base64 text and then a FLAC picture
 * block. Each candidate must pass isImage, which is a real decode, so a shape that merely parses
 * is never returned.
 */
#include "services/tags/PictureDataDecoder.h"

#include "platform/LogCategories.h"
#include "platform/images/BoundedImageReader.h"

#include <QDebug>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace {

// The unsigned 32-bit big-endian number at the position; the caller checked that it fits.
qint64 readLength(const QByteArray &bytes, qint64 position)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData() + position);
    // The bytes are widened before shifting, so lengths of 2^31 and above stay positive and the
    // cursor arithmetic cannot overflow.
    return (qint64(data[0]) << 24) | (qint64(data[1]) << 16) | (qint64(data[2]) << 8) | qint64(data[3]);
}

} // namespace

// Decoded small: whether the picture can be shown at all is all that counts here.
bool PictureDataDecoder::isImage(const QByteArray &bytes)
{
    return !BoundedImageReader::decode(bytes, QSize(64, 64)).image.isNull();
}

// Skips the type, the MIME type, the description and the 16 bytes of width, height, depth and
// colour count. Example: MIME "image/png" with an empty description moves the cursor to 17, then
// 21, then 37, so the data starts at 41.
std::optional<QByteArray> PictureDataDecoder::flacPictureData(const QByteArray &block)
{
    const qint64 count = block.size();
    qint64 cursor = 4;
    if (count < 8)
        return std::nullopt;
    cursor = 8 + readLength(block, 4);
    // A description length that does not fit is skipped here; the later checks still bound every
    // read.
    if (count >= cursor + 4)
        cursor += 4 + readLength(block, cursor);
    cursor += 16;
    if (count < cursor + 4)
        return std::nullopt;
    const qint64 length = readLength(block, cursor);
    cursor += 4;
    if (count < cursor + length)
        return std::nullopt;
    return QByteArray(block.constData() + cursor, length);
}

std::optional<QByteArray> PictureDataDecoder::decode(const QString &keyAsRead, const QString &lowerKey,
                                                     const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    qCInfo(lcTags).noquote() << u"🖼️ 尝试解析封面 [%1]: %2 bytes"_s.arg(keyAsRead).arg(bytes->size());
    if (!lowerKey.contains(u"metadata_block_picture"_s)) {
        if (!isImage(*bytes))
            return std::nullopt;
        qCInfo(lcTags).noquote() << u"🖼️ 获取封面成功"_s;
        return bytes;
    }
    if (isImage(*bytes)) {
        qCInfo(lcTags).noquote() << u"🖼️ 直接作为图片成功"_s;
        return bytes;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    if (!utf8.hasError()) {
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The round trip rejects text with characters outside Latin-1, which toLatin1 would
        // otherwise replace silently.
        if (decoded && text == QString::fromLatin1(text.toLatin1()) && isImage(*decoded)) {
            qCInfo(lcTags).noquote() << u"🖼️ Base64 解码成功"_s;
            return *decoded;
        }
    }
    // An empty MIME type, description and data make a 32-byte block, so input of that size or
    // smaller holds no picture.
    if (bytes->size() > 32) {
        if (const std::optional<QByteArray> picture = flacPictureData(*bytes); picture && isImage(*picture)) {
            qCInfo(lcTags).noquote() << u"🖼️ FLAC 二进制格式解析成功: %1 bytes"_s.arg(picture->size());
            return picture;
        }
    }
    return std::nullopt;
}
