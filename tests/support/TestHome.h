#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class DefaultsStore;

// A temporary LYRABOX_HOME for one test: every path of AppPaths lies inside it while the object
// lives, and the previous value comes back when it goes.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const { return m_directory.path(); }
    QString filePath(const QString &relative) const { return m_directory.filePath(relative); }

    // A defaults store of its own in this home, read anew from disk on each call, as after a
    // restart of the program.
    std::unique_ptr<DefaultsStore> openDefaults() const;

private:
    QTemporaryDir m_directory;
    QByteArray m_previousHome;
    bool m_hadPreviousHome = false;
};
