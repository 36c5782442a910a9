#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Equal texts read for many records (the album and artist names of 20,000 songs) kept as one
// string: the first text seen is handed out again for every equal text after it. One instance
// per read; not thread-safe.
class SharedTexts
{
public:
    QString shared(const QString &text);
    // An absent text stays absent.
    std::optional<QString> shared(const std::optional<QString> &text);

private:
    QSet<QString> m_texts;
};
