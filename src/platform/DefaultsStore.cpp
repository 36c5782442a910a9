#include "platform/DefaultsStore.h"

#include "platform/AppPaths.h"
#include "platform/DefaultsFileReader.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserNotices.h"

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Integers of every width become qint64 and floats double, so a value reads back as the same
// type whichever C++ type the caller happened to write it with.
QVariant normalised(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::Float:
        return QVariant::fromValue<double>(value.toDouble());
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList())
            list.append(normalised(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = normalised(it.value());
        return map;
    }
    default:
        return value;
    }
}

template <typename T>
std::optional<T> typed(const QVariantMap &values, const QString &key, QMetaType::Type type)
{
    const auto it = values.constFind(key);
    if (it == values.cend() || it->typeId() != type)
        return std::nullopt;
    return it->value<T>();
}

// Every store of this process by the absolute path of its file.
QMultiHash<QString, DefaultsStore *> &openStores()
{
    static QMultiHash<QString, DefaultsStore *> stores;
    return stores;
}

// On the writer's thread: the whole file, then, when it was written, the copy beside it, so the
// copy always holds a whole save that was good. A failure is logged and told by the file writer.
bool writeValues(const QVariantMap &values, const QString &path, const QString &lastGoodPath, bool updateLastGood)
{
    // A folder that cannot be made fails the write below, which says so.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << DefaultsFileReader::magic() << DefaultsFileReader::kFormatVersion << values;
    if (out.status() != QDataStream::Ok) {
        qCWarning(lcSettings).noquote() << "⚠️ 无法保存设置:" << path;
        return false;
    }
    const QString what = QStringLiteral("设置");
    if (!StoredFileWriter::writeFile(path, bytes, what))
        return false;
    if (updateLastGood)
        StoredFileWriter::writeFile(lastGoodPath, bytes, what);
    return true;
}

} // namespace

DefaultsStore::DefaultsStore(QString filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    const QString file = QFileInfo(m_filePath).absoluteFilePath();
    for (DefaultsStore *other : openStores().values(file))
        other->flush();
    openStores().insert(file, this);
    load();
}

DefaultsStore::~DefaultsStore()
{
    flush();
    openStores().remove(QFileInfo(m_filePath).absoluteFilePath(), this);
}

DefaultsStore &DefaultsStore::shared()
{
    return SharedInstance<DefaultsStore>::current();
}

QString DefaultsStore::defaultFilePath()
{
    return QDir(AppPaths::configDirectory()).filePath(QStringLiteral("defaults.dat"));
}

bool DefaultsStore::contains(const QString &key) const
{
    return m_values.contains(key);
}

QStringList DefaultsStore::keys() const
{
    return m_values.keys();
}

QVariant DefaultsStore::value(const QString &key) const
{
    return m_values.value(key);
}

void DefaultsStore::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    m_values.insert(key, normalised(value));
    scheduleWrite();
    emit valueChanged(key);
}

void DefaultsStore::setValues(const QList<std::pair<QString, QVariant>> &values)
{
    for (const auto &[key, value] : values) {
        if (value.isValid())
            m_values.insert(key, normalised(value));
        else
            m_values.remove(key);
    }
    scheduleWrite();
    for (const auto &entry : values)
        emit valueChanged(entry.first);
}

void DefaultsStore::remove(const QString &key)
{
    if (m_values.remove(key) > 0)
        scheduleWrite();
    emit valueChanged(key);
}

std::optional<bool> DefaultsStore::boolValue(const QString &key) const
{
    return typed<bool>(m_values, key, QMetaType::Bool);
}

std::optional<qint64> DefaultsStore::integerValue(const QString &key) const
{
    return typed<qint64>(m_values, key, QMetaType::LongLong);
}

std::optional<double> DefaultsStore::doubleValue(const QString &key) const
{
    if (const auto integer = integerValue(key))
        return static_cast<double>(*integer);
    return typed<double>(m_values, key, QMetaType::Double);
}

std::optional<QString> DefaultsStore::stringValue(const QString &key) const
{
    return typed<QString>(m_values, key, QMetaType::QString);
}

std::optional<QByteArray> DefaultsStore::dataValue(const QString &key) const
{
    return typed<QByteArray>(m_values, key, QMetaType::QByteArray);
}

std::optional<QStringList> DefaultsStore::stringListValue(const QString &key) const
{
    return typed<QStringList>(m_values, key, QMetaType::QStringList);
}

std::optional<QVariantList> DefaultsStore::arrayValue(const QString &key) const
{
    return typed<QVariantList>(m_values, key, QMetaType::QVariantList);
}

std::optional<QVariantMap> DefaultsStore::mapValue(const QString &key) const
{
    return typed<QVariantMap>(m_values, key, QMetaType::QVariantMap);
}

// The main file, else (when it is there but does not read) the copy of the last good save, so one
// damaged file does not take the playlists and favourites with it.
void DefaultsStore::load()
{
    if (!QFileInfo::exists(m_filePath))
        return;
    if (std::optional<QVariantMap> values = readFile(m_filePath)) {
        m_values = std::move(*values);
        return;
    }
    keepUnreadableFileAside();
    if (std::optional<QVariantMap> values = readFile(lastGoodFilePath())) {
        m_values = std::move(*values);
        qCWarning(lcSettings).noquote() << "⚠️ 设置已从上次保存的副本恢复:" << lastGoodFilePath();
        UserNotices::shared().post(QStringLiteral("设置文件已损坏，已从上次成功保存的副本恢复"));
        return;
    }
    UserNotices::shared().post(QStringLiteral("设置文件已损坏且无法恢复，设置已还原为默认值"));
}

std::optional<QVariantMap> DefaultsStore::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qCWarning(lcSettings).noquote() << "⚠️ 无法读取设置文件:" << path << file.errorString();
        return std::nullopt;
    }
    return DefaultsFileReader::read(file.readAll());
}

QString DefaultsStore::lastGoodFilePath() const
{
    return m_filePath + QStringLiteral(".last-good");
}

void DefaultsStore::keepUnreadableFileAside()
{
    const QString base = m_filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    // A rename never replaces a file, so a name already taken (an earlier unreadable file of the
    // same second) would make it fail and the next write would overwrite this one.
    QString aside = base;
    for (int attempt = 2; QFileInfo::exists(aside); ++attempt)
        aside = base + QLatin1Char('-') + QString::number(attempt);
    if (QFile::rename(m_filePath, aside))
        qCWarning(lcSettings).noquote() << "⚠️ 设置文件无法读取，已另存为:" << aside;
    else
        qCWarning(lcSettings).noquote() << "⚠️ 设置文件无法读取，也无法另存:" << m_filePath;
}

std::optional<QVariant> DefaultsStore::lastGoodValue(const QString &key) const
{
    if (!QFileInfo::exists(lastGoodFilePath()))
        return std::nullopt;
    const std::optional<QVariantMap> values = readFile(lastGoodFilePath());
    if (!values || !values->contains(key))
        return std::nullopt;
    return values->value(key);
}

void DefaultsStore::keepLastGoodCopy()
{
    m_keepLastGoodCopy = true;
}

bool DefaultsStore::flush()
{
    startWrite();
    m_writer.flush();
    return m_lastWriteSucceeded;
}

// The changes of this event-loop turn go into one write, started when the loop comes back.
void DefaultsStore::scheduleWrite()
{
    if (m_writeScheduled)
        return;
    m_writeScheduled = true;
    QMetaObject::invokeMethod(this, &DefaultsStore::startWrite, Qt::QueuedConnection);
}

// The values are copied by reference count only: the writer reads them while the main thread goes
// on changing its own copy.
void DefaultsStore::startWrite()
{
    if (!m_writeScheduled)
        return;
    m_writeScheduled = false;
    m_writer.submit([values = m_values, path = m_filePath, lastGood = lastGoodFilePath(),
                     updateLastGood = !m_keepLastGoodCopy, succeeded = &m_lastWriteSucceeded] {
        *succeeded = writeValues(values, path, lastGood, updateLastGood);
    });
}
