#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QFileDialog;
class QWindow;

// The desktop's file and folder picker for QML: Qt's file dialog (QFileDialog). Where the desktop
// has a picker of its own (GNOME, KDE, the desktop portal), the platform theme shows that one;
// elsewhere — a plain X session — the widget dialog shows, in the theme's colours, with Qt's
// Chinese texts: Ctrl+click and Shift+click keep a selection of several files, and a folder typed
// into the name field opens it. (Qt Quick's own fallback dialog, the alternative there, keeps one
// file and takes no typed folder.)
//
// open() shows the picker without waiting; the answer comes as accepted() with the selection in
// place, or rejected(). The object QML makes lives until QML destroys it. Main thread; needs a
// QApplication.
class DesktopFileDialog : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY titleChanged)
    Q_PROPERTY(FileMode fileMode MEMBER m_fileMode NOTIFY fileModeChanged)
    // "名称 (*.a *.b)" entries; the first is chosen at the start.
    Q_PROPERTY(QStringList nameFilters MEMBER m_nameFilters NOTIFY nameFiltersChanged)
    // The folder the picker shows at the start.
    Q_PROPERTY(QUrl currentFolder MEMBER m_currentFolder NOTIFY currentFolderChanged)
    // The window the picker stays above.
    Q_PROPERTY(QWindow *parentWindow MEMBER m_parentWindow NOTIFY parentWindowChanged)
    // The theme's colours the widget dialog is drawn in: the text colour must read on the
    // background and the surface, the highlighted text on the accent.
    Q_PROPERTY(QColor backgroundColor MEMBER m_backgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor surfaceColor MEMBER m_surfaceColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondaryTextColor MEMBER m_secondaryTextColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor accentColor MEMBER m_accentColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor highlightedTextColor MEMBER m_highlightedTextColor NOTIFY colorsChanged)
    // What was chosen: set when the picker is accepted (a caller may also set it, then the picker
    // shows it selected). selectedFile is the first file, selectedFolder the chosen folder.
    Q_PROPERTY(QList<QUrl> selectedFiles READ selectedFiles NOTIFY selectionChanged)
    Q_PROPERTY(QUrl selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectionChanged)
    Q_PROPERTY(QUrl selectedFolder READ selectedFile WRITE setSelectedFile NOTIFY selectionChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    enum FileMode {
        OpenFile,   ///< one existing file
        OpenFiles,  ///< one or more existing files
        OpenFolder, ///< one existing folder
    };
    Q_ENUM(FileMode)

    explicit DesktopFileDialog(QObject *parent = nullptr);
    ~DesktopFileDialog() override;

    QList<QUrl> selectedFiles() const { return m_selected; }
    QUrl selectedFile() const { return m_selected.value(0); }
    void setSelectedFile(const QUrl &file);
    bool isVisible() const;

    Q_INVOKABLE void open();
    // Goes away without an answer.
    Q_INVOKABLE void close();
    // Goes away with the answer "cancelled".
    Q_INVOKABLE void reject();

signals:
    void accepted();
    void rejected();
    void titleChanged();
    void fileModeChanged();
    void nameFiltersChanged();
    void currentFolderChanged();
    void parentWindowChanged();
    void colorsChanged();
    void selectionChanged();
    void visibleChanged();

private:
    void build();
    void finish(int result);
    // The dialog's palette in the theme's colours.
    QPalette themed(QPalette palette) const;

    QString m_title;
    FileMode m_fileMode = OpenFile;
    QStringList m_nameFilters;
    QUrl m_currentFolder;
    QWindow *m_parentWindow = nullptr;
    // Unset colours leave the application's own.
    QColor m_backgroundColor;
    QColor m_surfaceColor;
    QColor m_textColor;
    QColor m_secondaryTextColor;
    QColor m_accentColor;
    QColor m_highlightedTextColor;
    QList<QUrl> m_selected;
    std::unique_ptr<QFileDialog> m_dialog;
};
