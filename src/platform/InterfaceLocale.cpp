#include "platform/InterfaceLocale.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt 6 asks for the kinds of entries a file dialog lists ("Folder", "Drive") under a context of
// their own, while its Chinese catalogue still files them under the file dialog's: this finds them
// there.
class FileKindTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        const QString text = QCoreApplication::translate("QFileDialog", sourceText, nullptr, n);
        return text == QLatin1String(sourceText) ? QString() : text;
    }
};

} // namespace

void InterfaceLocale::apply()
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's own texts: its base classes, the Quick dialogs and controls, the media classes.
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative"),
                                     QStringLiteral("qtmultimedia")}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, catalogue, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            qCWarning(lcPlatform).noquote() << "Qt's Chinese translation" << catalogue << "is missing in" << folder;
            delete translator;
        }
    }
    QCoreApplication::installTranslator(new FileKindTexts(QCoreApplication::instance()));
}

QString InterfaceLocale::dateTimeText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm"));
}

QString InterfaceLocale::dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年M月d日"));
}
