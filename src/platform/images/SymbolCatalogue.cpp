/*
 * Reads the symbol table once, at construction, into a hash from name to path, which later calls
 * only read. shared() returns the application's instance, bundled() builds one over the embedded
 * resources, and svgPath() and symbolNames() answer from the hash.
 */
#include "platform/images/SymbolCatalogue.h"

#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"

#include <QFile>
#include <QTextStream>

const SymbolCatalogue &SymbolCatalogue::shared()
{
    return SharedInstance<SymbolCatalogue>::current();
}

SymbolCatalogue SymbolCatalogue::bundled()
{
    return SymbolCatalogue(QStringLiteral(":/Lyrabox/resources/symbols.tsv"), QStringLiteral(":/Lyrabox/symbols"));
}

SymbolCatalogue::SymbolCatalogue(const QString &tablePath, const QString &svgFolder)
{
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcPlatform, "SymbolCatalogue: cannot read %s", qPrintable(tablePath));
        return;
    }
    QTextStream lines(&table);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Lines that do not split into exactly two non-empty tab-separated columns are skipped; a
        // repeated name keeps the file of its last line.
        const QStringList columns = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (columns.size() == 2)
            m_svgPaths.insert(columns[0], svgFolder + QLatin1Char('/') + columns[1] + QStringLiteral(".svg"));
    }
}

std::optional<QString> SymbolCatalogue::svgPath(const QString &symbolName) const
{
    const auto found = m_svgPaths.constFind(symbolName);
    if (found == m_svgPaths.constEnd())
        return std::nullopt;
    return *found;
}

QStringList SymbolCatalogue::symbolNames() const
{
    // Hash order is arbitrary, so the names are sorted to give a stable list.
    QStringList names = m_svgPaths.keys();
    names.sort();
    return names;
}
