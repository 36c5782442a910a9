/*
 * Holds the fields shared by the server forms and runs their validation, connection test and save
 * flow, while subclass overrides build the record, test it and store it. Every field setter emits
 * its own signal, and the constructor forwards these signals to validityChanged. A save can stop
 * at two points: the plain-http question, whose acceptance persists in m_plainHttpAccepted, and a
 * store failure, which is kept in saveError.
 */
#include "viewmodels/cloud/ServerForm.h"

#include <QPointer>
#include <QUrl>

ServerForm::ServerForm(QString defaultAddress, QObject *parent)
    : QObject(parent)
    , m_serverURL(std::move(defaultAddress))
{
    // Every field takes part in the checks.
    for (auto changed : {&ServerForm::nameChanged, &ServerForm::serverURLChanged, &ServerForm::usernameChanged,
                         &ServerForm::passwordChanged})
        QObject::connect(this, changed, this, &ServerForm::validityChanged);
}

QString ServerForm::trimmed(const QString &text)
{
    // Only tabs and Unicode space separators count as blank, so line breaks survive: tab, space,
    // "a b", newline trims to "a b" followed by the newline.
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

void ServerForm::setName(const QString &name)
{
    m_name = name;
    emit nameChanged();
}

void ServerForm::setServerURL(const QString &address)
{
    m_serverURL = address;
    emit serverURLChanged();
}

void ServerForm::setUsername(const QString &username)
{
    m_username = username;
    emit usernameChanged();
}

void ServerForm::setPassword(const QString &password)
{
    m_password = password;
    emit passwordChanged();
}

void ServerForm::setIsEnabled(bool enabled)
{
    m_isEnabled = enabled;
    emit isEnabledChanged();
}

void ServerForm::beginEditing(const QUuid &id, std::optional<QDateTime> lastSyncDate)
{
    m_editingId = id;
    m_editedLastSyncDate = std::move(lastSyncDate);
    emit isEditingChanged();
}

QString ServerForm::addressProblem() const
{
    const QUrl address(trimmed(m_serverURL), QUrl::TolerantMode);
    if (!address.userName().isEmpty() || !address.password().isEmpty())
        return userInfoInAddress;
    return QString();
}

bool ServerForm::isFormValid() const
{
    // The checks short-circuit left to right, so the scheme check and ownFieldsValid run only once
    // the name and address are non-blank.
    return !trimmed(m_name).isEmpty() && !trimmed(m_serverURL).isEmpty() && addressHasValidScheme()
        && addressProblem().isEmpty() && !trimmed(m_username).isEmpty() && !m_password.isEmpty() && ownFieldsValid();
}

void ServerForm::testConnection()
{
    if (m_isTesting || !isFormValid())
        return;
    setIsTesting(true);
    setTestResult(TestResult::None, QString());
    // When the form is not editing, recordId makes a new id on each call, so the tested record
    // never shares the saved one's id. The QPointer lets a completion that arrives after
    // destruction return without effect.
    startTest(recordId(), [form = QPointer<ServerForm>(this)](std::optional<QString> failure) {
        if (!form)
            return;
        form->setIsTesting(false);
        if (failure)
            form->setTestResult(TestResult::Failure, failure->isEmpty() ? unknownFailure : *failure);
        else
            form->setTestResult(TestResult::Success, successMessage);
    });
}

bool ServerForm::usesPlainHttp() const
{
    // The check runs on the trimmed address, so leading spaces do not hide an http scheme.
    return trimmed(m_serverURL).startsWith(QLatin1String("http://"));
}

void ServerForm::save()
{
    if (!isFormValid())
        return;
    // Once accepted, m_plainHttpAccepted stays set for this form, so a later save with an http
    // address stores without asking again.
    if (usesPlainHttp() && !m_plainHttpAccepted) {
        setNeedsPlainHttpConfirmation(true);
        return;
    }
    storeAndFinish();
}

void ServerForm::confirmPlainHttp()
{
    // Without a pending question the call is ignored, so acceptance is recorded only as an answer
    // to save.
    if (!m_needsPlainHttpConfirmation)
        return;
    m_plainHttpAccepted = true;
    setNeedsPlainHttpConfirmation(false);
    // save runs again from the start, so validity is rechecked before anything is stored.
    save();
}

void ServerForm::cancelPlainHttp()
{
    setNeedsPlainHttpConfirmation(false);
}

void ServerForm::storeAndFinish()
{
    // A failure text keeps the form open; a success clears any earlier error before finished is
    // emitted.
    if (const std::optional<QString> failure = store(recordId())) {
        setSaveError(*failure);
        return;
    }
    setSaveError(QString());
    emit finished();
}

void ServerForm::setIsTesting(bool value)
{
    m_isTesting = value;
    emit isTestingChanged();
}

void ServerForm::setTestResult(TestResult result, const QString &message)
{
    m_testResult = result;
    m_testMessage = message;
    emit testResultChanged();
}

void ServerForm::setNeedsPlainHttpConfirmation(bool value)
{
    m_needsPlainHttpConfirmation = value;
    emit needsPlainHttpConfirmationChanged();
}

void ServerForm::setSaveError(const QString &text)
{
    m_saveError = text;
    emit saveErrorChanged();
}
