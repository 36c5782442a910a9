/*
 * Turns a symbol id into a tinted picture. requestImage() splits the name from the query, picks a
 * colour and a size, looks the name up in the catalogue, renders the SVG and recolours it.
 * source() builds the matching id.
 */
#include "platform/images/SymbolImageProvider.h"

#include "platform/LogCategories.h"
#include "platform/images/SymbolCatalogue.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace {

QSize targetSize(const QSize &requested)
{
    // A missing dimension borrows the other, so a requested 0x24 becomes 24x24; with neither
    // given, the image is defaultEdge square.
    const int width = requested.width() > 0 ? requested.width() : requested.height();
    const int height = requested.height() > 0 ? requested.height() : requested.width();
    if (width <= 0)
        return {SymbolImageProvider::defaultEdge, SymbolImageProvider::defaultEdge};
    return {width, height};
}

QColor colorFromQuery(const QString &query)
{
    // A missing, empty or unparsable colour falls back to black; '#' is added when absent, so
    // "ff0000" and "#ff0000" read alike.
    QString hex = QUrlQuery(query).queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
    if (hex.isEmpty())
        return Qt::black;
    if (!hex.startsWith(QLatin1Char('#')))
        hex.prepend(QLatin1Char('#'));
    const QColor color = QColor::fromString(hex);
    return color.isValid() ? color : QColor(Qt::black);
}

} // namespace

SymbolImageProvider::SymbolImageProvider(const SymbolCatalogue &catalogue)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_catalogue(catalogue)
{
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype queryStart = id.indexOf(QLatin1Char('?'));
    // With no '?', indexOf gives -1 and left(-1) keeps the whole id as the name.
    const QString name = id.left(queryStart);
    const QColor color = colorFromQuery(queryStart < 0 ? QString() : id.mid(queryStart + 1));
    const QSize edge = targetSize(requestedSize);

    QImage image(edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The size is reported before the lookup, so an unknown symbol still reports the target size
    // for its transparent image.
    if (size)
        *size = edge;

    const std::optional<QString> path = m_catalogue.svgPath(name);
    if (!path) {
        qCWarning(lcPlatform, "SymbolImageProvider: no symbol named \"%s\"", qPrintable(name));
        return image;
    }
    QSvgRenderer renderer(*path);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the symbol's proportions inside the requested box, centred.
    QSizeF drawn = renderer.defaultSize();
    // Fits the SVG's own size into the box; a 16x8 symbol in a 64x64 box is drawn at 64x32, 16
    // pixels from the top.
    drawn.scale(edge, Qt::KeepAspectRatio);
    const QRectF box(QPointF((edge.width() - drawn.width()) / 2, (edge.height() - drawn.height()) / 2), drawn);
    renderer.render(&painter, box);
    // The SVGs draw in currentColor (black here); replace every drawn pixel's colour, keep its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the coverage of each drawn pixel and takes its colour from color, with
    // color's own alpha multiplied in.
    painter.fillRect(image.rect(), color);
    return image;
}

QString SymbolImageProvider::source(const QString &symbolName, const QColor &color)
{
    return QStringLiteral("image://%1/%2?color=%3")
        .arg(QLatin1String(providerId), symbolName, color.name(QColor::HexArgb).mid(1));
}
