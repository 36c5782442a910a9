#pragma once

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
template <typename T>
class SharedInstance;

// The screens laid over a tab inside the page (a server form, a confirmation over a dimmed page, a
// settings page over the settings root) that are showing now. The floating mini player sits above the tabs, so it steps aside while one
// of them is shown: such a screen says `CoveringSheet.shown: visible`, the mini player reads
// `CoveringSheets.anyShown`. (Pop-ups live in the window's overlay, above the mini player anyway.)
// Main thread only.
class CoveringSheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool anyShown READ anyShown NOTIFY anyShownChanged)

public:
    // The application's list (app/AppServices makes it).
    static CoveringSheets &shared();
    static CoveringSheets *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    bool anyShown() const { return !m_shown.isEmpty(); }
    // A sheet shows or hides; a sheet that is destroyed counts as hidden.
    void setShown(const QObject *sheet, bool shown);

signals:
    void anyShownChanged();

private:
    // Not default-constructible from outside: QML would make a list of its own instead of asking
    // create() for the application's.
    friend class SharedInstance<CoveringSheets>;
    CoveringSheets() = default;

    QSet<const QObject *> m_shown;
};

// The attached side: `CoveringSheet.shown` on the sheet's root item.
class CoveringSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CoveringSheet is an attached property")
    QML_ATTACHED(CoveringSheet)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit CoveringSheet(QObject *owner);
    ~CoveringSheet() override;

    static CoveringSheet *qmlAttachedProperties(QObject *object) { return new CoveringSheet(object); }

    bool shown() const { return m_shown; }
    void setShown(bool shown);

signals:
    void shownChanged();

private:
    bool m_shown = false;
};
