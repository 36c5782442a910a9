#pragma once

#include <QColor>
#include <QQuickImageProvider>

class SymbolCatalogue;

// Serves image://symbol/<name>?color=<hex>: one platform symbol (see SymbolCatalogue) drawn in a
// single colour, rendered from its SVG at the requested size so it stays sharp at any size. The
// colour is "rrggbb" or "aarrggbb" with or without a leading '#'; without one the symbol is black.
// An unknown name gives a transparent image and a warning. Called on QML's image threads; it
// only reads the immutable catalogue.
class SymbolImageProvider : public QQuickImageProvider
{
public:
    static constexpr auto providerId = "symbol";
    // Edge used when QML asks for no particular size (an Image without sourceSize).
    static constexpr int defaultEdge = 64;

    explicit SymbolImageProvider(const SymbolCatalogue &catalogue);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The address QML uses for a symbol in a colour.
    static QString source(const QString &symbolName, const QColor &color);

private:
    const SymbolCatalogue &m_catalogue;
};
