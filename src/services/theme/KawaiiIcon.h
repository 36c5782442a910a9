/*
 * A QML singleton whose constant string properties name the cartoon icon images, with a static
 * source() that turns such a name into the resource address QML loads. A screen reads a name
 * property and passes its value to source(), which pastes the value into the path unchanged. Each
 * string here must therefore equal the image's file name without the .svg ending.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Names of the cartoon icon images that stand in for platform symbols in the pink cartoon theme
// (KawaiiIcon.play, KawaiiIcon.loopAll, …). The images are resources/kawaii/<name>.svg; a screen
// decides by the theme whether to draw one. Note the names that differ from their member:
// "loopall", "loopone", "sequentialPlay" and "Equalizer".
class KawaiiIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString play MEMBER m_play CONSTANT)
    Q_PROPERTY(QString pause MEMBER m_pause CONSTANT)
    Q_PROPERTY(QString next MEMBER m_next CONSTANT)
    Q_PROPERTY(QString previous MEMBER m_previous CONSTANT)
    Q_PROPERTY(QString shuffle MEMBER m_shuffle CONSTANT)
    Q_PROPERTY(QString loopAll MEMBER m_loopAll CONSTANT)
    Q_PROPERTY(QString loopOne MEMBER m_loopOne CONSTANT)
    Q_PROPERTY(QString sequential MEMBER m_sequential CONSTANT)
    Q_PROPERTY(QString like MEMBER m_like CONSTANT)
    Q_PROPERTY(QString noFavor MEMBER m_noFavor CONSTANT)
    Q_PROPERTY(QString home MEMBER m_home CONSTANT)
    Q_PROPERTY(QString library MEMBER m_library CONSTANT)
    Q_PROPERTY(QString settings MEMBER m_settings CONSTANT)
    Q_PROPERTY(QString playlist MEMBER m_playlist CONSTANT)
    Q_PROPERTY(QString search MEMBER m_search CONSTANT)
    Q_PROPERTY(QString cloud MEMBER m_cloud CONSTANT)
    Q_PROPERTY(QString queue MEMBER m_queue CONSTANT)
    Q_PROPERTY(QString lyrics MEMBER m_lyrics CONSTANT)
    Q_PROPERTY(QString chevronDown MEMBER m_chevronDown CONSTANT)
    Q_PROPERTY(QString chevronUp MEMBER m_chevronUp CONSTANT)
    Q_PROPERTY(QString sleepTimer MEMBER m_sleepTimer CONSTANT)
    Q_PROPERTY(QString share MEMBER m_share CONSTANT)
    Q_PROPERTY(QString equalizer MEMBER m_equalizer CONSTANT)
    Q_PROPERTY(QString volumeDown MEMBER m_volumeDown CONSTANT)
    Q_PROPERTY(QString volumeUp MEMBER m_volumeUp CONSTANT)
    Q_PROPERTY(QString addToPlaylist MEMBER m_addToPlaylist CONSTANT)
    Q_PROPERTY(QString delete MEMBER m_delete CONSTANT)
    Q_PROPERTY(QString edit MEMBER m_edit CONSTANT)
    Q_PROPERTY(QString artist MEMBER m_artist CONSTANT)
    Q_PROPERTY(QString albumArt MEMBER m_albumArt CONSTANT)
    Q_PROPERTY(QString genre MEMBER m_genre CONSTANT)
    Q_PROPERTY(QString recent MEMBER m_recent CONSTANT)

public:
    using QObject::QObject;

    // Resource address of a cartoon icon image, as QML loads it.
    Q_INVOKABLE static QString source(const QString &imageName);

private:
    // Each value is set once at construction, since the members are const, and QML reads it
    // through the CONSTANT property of the same member.
    const QString m_play = QStringLiteral("play");
    const QString m_pause = QStringLiteral("pause");
    const QString m_next = QStringLiteral("next");
    const QString m_previous = QStringLiteral("previous");
    const QString m_shuffle = QStringLiteral("shuffle");
    // Lower-case "loopall", unlike the property loopAll; a screen must pass the property's value
    // to source(), not the property's name, to reach this file.
    const QString m_loopAll = QStringLiteral("loopall");
    // Also lower-case: "loopone" for the property loopOne.
    const QString m_loopOne = QStringLiteral("loopone");
    // The property is sequential but the file stem is sequentialPlay, so source("sequential")
    // would build a path different from this one.
    const QString m_sequential = QStringLiteral("sequentialPlay");
    const QString m_like = QStringLiteral("like");
    const QString m_noFavor = QStringLiteral("noFavor");
    const QString m_home = QStringLiteral("home");
    const QString m_library = QStringLiteral("library");
    const QString m_settings = QStringLiteral("settings");
    const QString m_playlist = QStringLiteral("playlist");
    const QString m_search = QStringLiteral("search");
    const QString m_cloud = QStringLiteral("cloud");
    const QString m_queue = QStringLiteral("queue");
    const QString m_lyrics = QStringLiteral("lyrics");
    const QString m_chevronDown = QStringLiteral("chevronDown");
    const QString m_chevronUp = QStringLiteral("chevronUp");
    const QString m_sleepTimer = QStringLiteral("sleepTimer");
    const QString m_share = QStringLiteral("share");
    // Capital E here while the property is lower-case equalizer; the path source() builds keeps
    // that capital.
    const QString m_equalizer = QStringLiteral("Equalizer");
    const QString m_volumeDown = QStringLiteral("volumeDown");
    const QString m_volumeUp = QStringLiteral("volumeUp");
    const QString m_addToPlaylist = QStringLiteral("addToPlaylist");
    const QString m_delete = QStringLiteral("delete");
    const QString m_edit = QStringLiteral("edit");
    const QString m_artist = QStringLiteral("artist");
    const QString m_albumArt = QStringLiteral("albumArt");
    const QString m_genre = QStringLiteral("genre");
    // The last of the 32 names; adding one needs a member here, a Q_PROPERTY above and an image
    // under the same stem.
    const QString m_recent = QStringLiteral("recent");
};
