#pragma once

#include <QString>

// The names of the import store: digests that make stable ids, the copy names of imported files
// and the display title made from a file name. Pure functions, callable from any thread.
class ImportedFileNames
{
public:
    // The first 8 bytes of the SHA-256 of the text's UTF-8 bytes (no Unicode normalisation), as
    // 16 upper-case hexadecimal digits: "abc" gives "BA7816BF8F01CFEA".
    static QString stableHash(const QString &text);

    // The id of the song whose audio file is at the path: the digest of the file's name.
    static QString songId(const QString &audioFilePath);

    // The name a picked file's copy gets in the documents folder: its digest, "_", the name.
    static QString copyName(const QString &pickedName);

    // A copy's name without its digest prefix (16 hexadecimal digits of either case and the
    // first "_"); any other name comes back unchanged.
    static QString originalName(const QString &fileName);

    // The title an imported file starts with: the name without its extension, without a
    // leading UUID-and-underscore prefix and a leading track number, trimmed. May be empty.
    static QString cleanFileName(const QString &fileName);
};
