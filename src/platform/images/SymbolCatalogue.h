#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The platform symbol names the interface speaks ("play.fill", "heart", "magnifyingglass", …) and
// the SVG that draws each one. The table is resources/symbols.tsv; the build embeds exactly the
// Bootstrap Icons files it names under qrc:/Lyrabox/symbols/. Immutable after construction, so any
// thread may read the shared instance.
class SymbolCatalogue
{
public:
    // The application's catalogue (app/AppServices makes it from bundled()).
    static const SymbolCatalogue &shared();
    // The catalogue of the symbols the build embeds.
    static SymbolCatalogue bundled();

    // Reads a table of "name<TAB>file" lines ('#' starts a comment); files are looked up in
    // svgFolder. A missing table gives an empty catalogue.
    SymbolCatalogue(const QString &tablePath, const QString &svgFolder);

    // Resource path of the SVG that draws the symbol, or nothing for a name the table lacks.
    std::optional<QString> svgPath(const QString &symbolName) const;
    QStringList symbolNames() const;

private:
    QHash<QString, QString> m_svgPaths;
};
