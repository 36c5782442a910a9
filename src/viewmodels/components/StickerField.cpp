/*
 * Chooses which of the fixed floating stickers to show. It collects the scene rectangles of
 * visible text, symbols and enabled controls, then drops every sticker whose footprint meets one.
 * place() makes the choice and emits placementsChanged only when the list differs. It runs on
 * changes of count, active state, visibility, scene and size. While the field is active and
 * visible, follow() also ties it to the window's afterAnimating signal, so it runs before each
 * frame.
 */
#include "viewmodels/components/StickerField.h"

#include <QQuickWindow>

#include <algorithm>

namespace {

bool shows(const QQuickItem *item, const char *property)
{
    // Whitespace-only text counts as empty, so a blank label reserves no room.
    return !item->property(property).toString().trimmed().isEmpty();
}

// A text or one of the kit's symbols with something in it.
bool isReadable(const QQuickItem *item)
{
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return shows(item, "text");
    // An image counts only when it has a symbol property that is not blank, so plain pictures
    // leave room for stickers.
    return item->inherits("QQuickImage") && item->property("symbol").isValid() && shows(item, "symbol");
}

// Something a user clicks, drags or types into.
bool isControl(const QQuickItem *item)
{
    if (!item->isEnabled())
        return false;
    for (const char *type : {"QQuickAbstractButton", "QQuickMouseArea", "QQuickTextInput", "QQuickSlider", "QQuickComboBox"})
        if (item->inherits(type))
            return true;
    return false;
}

// Collects the scene rectangles of what is shown under item, cut by the window and by every
// clipping parent; skips the subtree of |skip|.
void collect(const QQuickItem *item, QRectF clip, const QQuickItem *skip, QList<QRectF> &found)
{
    // Hidden items and nearly transparent ones (opacity up to 0.01) are skipped together with
    // their subtrees; skip keeps the field itself out of the obstacles.
    if (item == skip || !item->isVisible() || item->opacity() <= 0.01)
        return;
    const QRectF rect = item->mapRectToScene(item->boundingRect());
    if (item->clip()) {
        // clip is passed by value, so it only narrows on the way down and siblings keep their
        // parent's clip.
        clip &= rect;
        if (clip.isEmpty())
            return;
    }
    if (isReadable(item) || isControl(item))
        if (const QRectF shown = rect & clip; !shown.isEmpty())
            found << shown;
    for (const QQuickItem *child : item->childItems())
        collect(child, clip, skip, found);
}

} // namespace

StickerField::StickerField(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void StickerField::setCount(int count)
{
    m_count = count;
    emit countChanged();
    place();
}

void StickerField::setActive(bool active)
{
    m_active = active;
    emit activeChanged();
    follow();
    place();
}

QVariantList StickerField::placements() const
{
    QVariantList list;
    for (const StickerPlacement &sticker : m_shown)
        list << QVariant::fromValue(sticker);
    return list;
}

void StickerField::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        follow();
        place();
    }
}

void StickerField::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        place();
}

void StickerField::follow()
{
    // Any earlier frame connection is dropped first, so repeated calls never connect twice.
    disconnect(m_frames);
    if (m_active && isVisible() && window())
        m_frames = connect(window(), &QQuickWindow::afterAnimating, this, &StickerField::place);
}

void StickerField::place()
{
    QList<StickerPlacement> shown;
    if (m_active && isVisible() && window())
        shown = StickerLayout::clearOf(StickerLayout::floating(m_count, size()), occupied());
    const auto same = [](const StickerPlacement &a, const StickerPlacement &b) {
        return a.x == b.x && a.y == b.y && a.size == b.size && a.imageName == b.imageName;
    };
    // Comparing before emitting keeps the per-frame calls from causing a redraw when no sticker
    // came or went.
    if (std::equal(shown.begin(), shown.end(), m_shown.begin(), m_shown.end(), same))
        return;
    m_shown = shown;
    emit placementsChanged();
}

QList<QRectF> StickerField::occupied() const
{
    QList<QRectF> found;
    // window() is not checked here; place() calls this only once the field is in a window.
    collect(window()->contentItem(), QRectF(QPointF(), window()->size()), this, found);
    for (QRectF &rect : found)
        rect = mapRectFromScene(rect);
    return found;
}
