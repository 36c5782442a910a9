#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Decides whether the bytes of one picture tag item hold the cover, and which bytes to keep.
// Every picture key takes image bytes as they are; a "metadata_block_picture" key also takes
// Base64 text of an image and the body of a FLAC picture block (whose lengths are checked
// against the bytes before each read, so no byte outside them is ever read).
//
// Pure and thread-safe; it says what it tried on the console.
class PictureDataDecoder
{
public:
    // keyAsRead: the item's key as the file writes it (for the log line); lowerKey: lower-cased.
    static std::optional<QByteArray> decode(const QString &keyAsRead, const QString &lowerKey,
                                            const std::optional<QByteArray> &bytes);
    // The picture data of a FLAC picture block body, when it lies wholly within the bytes.
    static std::optional<QByteArray> flacPictureData(const QByteArray &block);
    static bool isImage(const QByteArray &bytes);
};
