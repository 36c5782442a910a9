/*
 * Tracks which covering sheets are shown and signals QML only when that set turns empty or
 * non-empty; each attached CoveringSheet reports its own value, and one destroyed while shown
 * removes itself.
 */
#include "viewmodels/miniplayer/CoveringSheets.h"

#include "platform/SharedInstance.h"

#include <QJSEngine>

CoveringSheets &CoveringSheets::shared()
{
    return SharedInstance<CoveringSheets>::current();
}

CoveringSheets *CoveringSheets::create(QQmlEngine *, QJSEngine *)
{
    CoveringSheets *sheets = &shared();
    // QML receives the application's object, so the JS engine must not take ownership and delete
    // it.
    QJSEngine::setObjectOwnership(sheets, QJSEngine::CppOwnership);
    return sheets;
}

void CoveringSheets::setShown(const QObject *sheet, bool shown)
{
    const bool before = anyShown();
    if (shown)
        m_shown.insert(sheet);
    else
        m_shown.remove(sheet);
    // A second sheet showing, or removing one never inserted, leaves emptiness unchanged and emits
    // nothing.
    if (anyShown() != before)
        emit anyShownChanged();
}

CoveringSheet::CoveringSheet(QObject *owner)
    : QObject(owner)
{
}

CoveringSheet::~CoveringSheet()
{
    if (m_shown)
        CoveringSheets::shared().setShown(this, false);
}

void CoveringSheet::setShown(bool shown)
{
    m_shown = shown;
    CoveringSheets::shared().setShown(this, shown);
    emit shownChanged();
}
