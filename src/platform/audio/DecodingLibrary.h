#pragma once

#include <QLibrary>
#include <QString>

class Decoding;

// Loads the decoding library (FFmpeg and the some eighty libraries it links: 15 MB resident)
// when a song is first decoded or a file first measured, not at start. It sits next to the core
// library, in the build tree as in the installed layout. A library that does not load or lacks
// its entry is logged once and gives no Decoding, with the reason for every song that asks.
class DecodingLibrary
{
public:
    // Loads the library at the path, here and now.
    explicit DecodingLibrary(const QString &filePath);
    // The process's library, loaded on the first call from whichever thread makes it.
    static const DecodingLibrary &shared();

    // nullptr when the library did not load.
    const Decoding *decoding() const;
    // Why it did not load, in Chinese; empty when it did.
    QString errorText() const;

private:
    QLibrary m_library;
    const Decoding *m_decoding = nullptr;
    QString m_errorText;
};
