#pragma once

#include <QLoggingCategory>

// One logging category per area of the program, so that a user (QT_LOGGING_RULES) or a test
// (QLoggingCategory::setFilterRules) can quiet one area. The console lines themselves stay the
// program's own texts (see printAreaLinesPlain).
//
//   lyrabox.player     the player, its roads and the sound path (platform/audio)
//   lyrabox.webdav     WebDAV servers, listings, downloads and streaming
//   lyrabox.navidrome  Subsonic servers
//   lyrabox.online     the online catalogue
//   lyrabox.import     imported songs and their index
//   lyrabox.tags       tags read from audio files and streams
//   lyrabox.library    the library, the music folder and playlists
//   lyrabox.equalizer  the equalizer
//   lyrabox.settings   the stored defaults
//   lyrabox.backend    the application's backend
//   lyrabox.mpris      desktop media controls
//   lyrabox.platform   the rest of the platform layer and the application's start and quit
//   lyrabox.ui         view models
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcWebDAV)
Q_DECLARE_LOGGING_CATEGORY(lcNavidrome)
Q_DECLARE_LOGGING_CATEGORY(lcOnline)
Q_DECLARE_LOGGING_CATEGORY(lcImport)
Q_DECLARE_LOGGING_CATEGORY(lcTags)
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
Q_DECLARE_LOGGING_CATEGORY(lcEqualizer)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcBackend)
Q_DECLARE_LOGGING_CATEGORY(lcMpris)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// Hands the lines of these areas on to the message handler before it as if they had no category,
// so Qt's message pattern prints them as the bare texts they are, while Qt's own categories keep
// their prefix. main() installs it once; returns the handler it stands in front of.
QtMessageHandler printAreaLinesPlain();
