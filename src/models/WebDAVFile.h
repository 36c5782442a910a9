#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of a WebDAV folder listing, as the reply parser found it. Never stored. Every listing
// gives its entries new ids, so the same file listed twice gives two unequal values.
class WebDAVFile
{
public:
    WebDAVFile(QString name, QString path, bool isDirectory, qint64 size = 0,
               std::optional<QDateTime> modifiedDate = std::nullopt, std::optional<QString> contentType = std::nullopt,
               QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());

    const QString &id() const { return m_id; }
    // The display name the server gave, else the last segment of the path.
    const QString &name() const { return m_name; }
    // The full path on the server, percent-decoded ("/dav/Music/a.mp3").
    const QString &path() const { return m_path; }
    bool isDirectory() const { return m_isDirectory; }
    qint64 size() const { return m_size; }
    const std::optional<QDateTime> &modifiedDate() const { return m_modifiedDate; }
    const std::optional<QString> &contentType() const { return m_contentType; }

    // The text of the name after its last ".", lower-cased; empty without one.
    QString fileExtension() const;
    // The name's extension is one of SupportedAudioFormats' list: the scan keeps only these files.
    bool isAudioFile() const;
    // The size as the interface writes every size (ByteCountText).
    QString formattedSize() const;

    friend bool operator==(const WebDAVFile &a, const WebDAVFile &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_path;
    bool m_isDirectory;
    qint64 m_size;
    std::optional<QDateTime> m_modifiedDate;
    std::optional<QString> m_contentType;
};
