/*
 * Builds a fresh QFileDialog on each open() from the QML properties, shows it without blocking,
 * and turns its finished signal into accepted or rejected. build sets the mode, filters, start
 * folder, themed palette, proxy model and transient parent. It also keeps the shown folder out of
 * the file list's selection. finish copies the chosen URLs into m_selected before accepted is
 * emitted, so handlers read the new selection. isVisible and close report or act on the current
 * dialog, and reject does nothing, before the first open.
 */
#include "platform/DesktopFileDialog.h"

#include "platform/ChineseFileDetails.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPalette>
#include <QWindow>

namespace {

void setRoles(QPalette &palette, std::initializer_list<QPalette::ColorRole> roles, const QColor &color)
{
    // An unset, invalid colour leaves these roles at the palette's own colour.
    if (!color.isValid())
        return;
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, color);
}

} // namespace

DesktopFileDialog::DesktopFileDialog(QObject *parent)
    : QObject(parent)
{
}

DesktopFileDialog::~DesktopFileDialog() = default;

void DesktopFileDialog::setSelectedFile(const QUrl &file)
{
    // Replaces the whole selection with this one file.
    m_selected = {file};
    if (m_dialog)
        m_dialog->selectUrl(file);
    emit selectionChanged();
}

bool DesktopFileDialog::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void DesktopFileDialog::open()
{
    build();
    // QDialog::open shows the dialog window-modal and returns at once; the answer arrives through
    // finished.
    m_dialog->open();
    emit visibleChanged();
}

void DesktopFileDialog::close()
{
    if (!isVisible())
        return;
    m_dialog->hide();
    emit visibleChanged();
}

void DesktopFileDialog::reject()
{
    if (m_dialog)
        m_dialog->reject();
}

void DesktopFileDialog::build()
{
    // Each open builds a new dialog, which destroys the previous one, so property changes take
    // effect on the next open.
    m_dialog = std::make_unique<QFileDialog>(nullptr, m_title);
    QFileDialog &dialog = *m_dialog;
    dialog.setObjectName(objectName());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // OpenFiles gives ExistingFiles and OpenFolder Directory; OpenFile, or any other value, gives
    // ExistingFile.
    dialog.setFileMode(m_fileMode == OpenFiles   ? QFileDialog::ExistingFiles
                       : m_fileMode == OpenFolder ? QFileDialog::Directory
                                                  : QFileDialog::ExistingFile);
    // A folder picker lists folders only and does not use the name filters.
    if (m_fileMode == OpenFolder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    else if (!m_nameFilters.isEmpty())
        dialog.setNameFilters(m_nameFilters);
    if (m_currentFolder.isValid())
        dialog.setDirectoryUrl(m_currentFolder);

    // The colours are applied only here, so a colour change reaches the dialog at the next open.
    dialog.setPalette(themed(dialog.palette()));
    dialog.setProxyModel(new ChineseFileDetails(&dialog));

    // Stays above the application's window, as a dialog of it.
    if (m_parentWindow) {
        // winId creates the native window, so windowHandle() is not null when the transient parent
        // is set.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(m_parentWindow);
    }
    // The widget dialog marks the folder it shows as selected whenever its name field is empty
    // (as after a typed folder was opened): Ctrl+clicked files would join that folder, and "打开"
    // would go into it again instead of answering. The folder shown is never part of a choice.
    if (auto *files = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView")); files && files->selectionModel()) {
        QItemSelectionModel *selection = files->selectionModel();
        // After each selection change, when the added range holds the root index the list shows,
        // that row is deselected again.
        connect(selection, &QItemSelectionModel::selectionChanged, &dialog, [files, selection](const QItemSelection &added) {
            const QModelIndex shown = files->rootIndex();
            if (shown.isValid() && added.contains(shown))
                selection->select(shown, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        });
    }
    // finished comes from accept or reject, not from hide(), so close() emits no answer.
    connect(&dialog, &QDialog::finished, this, &DesktopFileDialog::finish);
}

QPalette DesktopFileDialog::themed(QPalette palette) const
{
    setRoles(palette, {QPalette::Window, QPalette::Button}, m_backgroundColor);
    setRoles(palette, {QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase}, m_surfaceColor);
    setRoles(palette, {QPalette::WindowText, QPalette::ButtonText, QPalette::BrightText, QPalette::Text,
                       QPalette::ToolTipText},
             m_textColor);
    setRoles(palette, {QPalette::PlaceholderText}, m_secondaryTextColor);
    // Disabled text roles take the secondary colour too, so greyed-out entries stand apart from
    // normal text.
    if (m_secondaryTextColor.isValid())
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, m_secondaryTextColor);
    setRoles(palette, {QPalette::Highlight, QPalette::Link}, m_accentColor);
    setRoles(palette, {QPalette::HighlightedText}, m_highlightedTextColor);
    return palette;
}

void DesktopFileDialog::finish(int result)
{
    // visibleChanged comes first because the dialog has already hidden; then exactly one answer is
    // emitted.
    emit visibleChanged();
    if (result != QDialog::Accepted) {
        emit rejected();
        return;
    }
    // On acceptance, the dialog's URLs replace any selection the caller set.
    m_selected = m_dialog->selectedUrls();
    emit selectionChanged();
    emit accepted();
}
