#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class BackgroundText;
class LocalMusicImportService;

// "资料库管理": the import store's figures, its imports of picked files or a picked folder with
// their progress, the rescan, and the clearing of all imported music (which acts only on the
// store's own storage). The storage size is worked out on the thread pool when the screen is made
// and whenever an import, a scan or a clearing has ended; the screen never walks the folder while
// it renders. Imports run in the store and go on when the screen is left. Main thread.
class LibrarySettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "<n> 首".
    Q_PROPERTY(QString songCountText READ songCountText NOTIFY storeChanged)
    Q_PROPERTY(bool hasSongs READ hasSongs NOTIFY storeChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY storeChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY storeChanged)
    // The rescan waits for neither an import nor a scan to be running.
    Q_PROPERTY(bool canRescan READ canRescan NOTIFY storeChanged)
    // 0…1 of the running import and its caption, as the store publishes them.
    Q_PROPERTY(double progress READ progress NOTIFY storeChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY storeChanged)
    // Empty until the first measurement arrives.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY sizeTextChanged)

public:
    explicit LibrarySettingsViewModel(QObject *parent = nullptr);
    LibrarySettingsViewModel(LocalMusicImportService &store, QObject *parent = nullptr);

    QString songCountText() const;
    bool hasSongs() const;
    bool isImporting() const;
    bool isScanning() const;
    bool canRescan() const { return !isImporting() && !isScanning(); }
    double progress() const;
    QString progressText() const;
    QString sizeText() const;

    // The audio file picker's list: the lines "📁 选择了 <n> 个文件" and "  - <path>" per file,
    // then one import of them all, which says "📥 成功导入 <n> 首歌曲" when it ends.
    Q_INVOKABLE void importFiles(const QList<QUrl> &files);
    // The folder picker's answer; an empty address (cancelled) starts nothing.
    Q_INVOKABLE void importFolder(const QUrl &folder);
    Q_INVOKABLE void rescan();
    // "清空": every imported song and its file.
    Q_INVOKABLE void clearAllImportedMusic();

signals:
    void storeChanged();
    void sizeTextChanged();

private:
    void refreshSize();

    LocalMusicImportService &m_store;
    BackgroundText *m_size;
};
