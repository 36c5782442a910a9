#pragma once

#include "viewmodels/components/StickerLayout.h"

#include <QList>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The faint stickers scattered behind a screen in the cartoon theme, kept off everything a user
// reads or uses: of the fixed pattern (StickerLayout::floating for the field's size) only the
// stickers that meet no shown text, symbol or control anywhere in the window are offered, so a
// list that fills the screen shows none and the empty part below a short one shows some. Lists
// scroll and pages slide under the field, so while it is active and shown the choice is made
// again before each frame the window draws; it changes (and so costs a redraw) only when a sticker
// comes or goes. Main thread.
class StickerField : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // The stickers to draw (stickerPlacement values, in the field's coordinates).
    Q_PROPERTY(QVariantList placements READ placements NOTIFY placementsChanged)

public:
    explicit StickerField(QQuickItem *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QVariantList placements() const;

signals:
    void countChanged();
    void activeChanged();
    void placementsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // Follows the window's frames while the field is active, shown and in a window.
    void follow();
    void place();
    // Everything shown in the window that a sticker must not meet, in the field's coordinates.
    QList<QRectF> occupied() const;

    int m_count = 0;
    bool m_active = false;
    QList<StickerPlacement> m_shown;
    QMetaObject::Connection m_frames;
};
