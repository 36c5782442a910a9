/*
 * Lists every icon once, as a macro that takes a callback for each line. The named constants below
 * and the runtime list in all() are both expanded from these same lines, so they cannot drift
 * apart. Each line becomes a QStringView constant in a nested namespace for its group, and all()
 * turns the same lines into Entry values in table order. Several members share one symbol name
 * (Music::playlist and Music::noteList, Audio::speaker and Settings::sound, among others), so a
 * symbol does not map back to a single member.
 */
#pragma once

#include <QList>
#include <QStringView>

// The catalogue of platform symbol names by what they stand for (AppIcons::Playback::play is
// "play.fill"). Screens may also write a symbol name directly; SymbolCatalogue draws either.
// Drawing one: the SymbolIcon and IconLabel QML components.

// group, member, symbol name — one line per member, in declaration order. ("deleteItem" because
// "delete" is a C++ keyword.)
#define LYRABOX_APP_ICONS(X) \
    X(Playback, play, "play.fill") \
    X(Playback, pause, "pause.fill") \
    X(Playback, stop, "stop.fill") \
    X(Playback, previous, "backward.fill") \
    X(Playback, next, "forward.fill") \
    X(Playback, skipBackward, "gobackward.10") \
    X(Playback, skipForward, "goforward.10") \
    X(Playback, shuffle, "shuffle") \
    X(Playback, repeatAll, "repeat") \
    X(Playback, repeatOne, "repeat.1") \
    X(Playback, sequential, "arrow.forward") \
    X(Playback, playCircle, "play.circle.fill") \
    X(Playback, pauseCircle, "pause.circle.fill") \
    X(Audio, speaker, "speaker.wave.2.fill") \
    X(Audio, speakerMute, "speaker.slash.fill") \
    X(Audio, speakerLow, "speaker.wave.1.fill") \
    X(Audio, speakerHigh, "speaker.wave.3.fill") \
    X(Audio, waveform, "waveform") \
    X(Audio, airplay, "airplayaudio") \
    X(Audio, equalizer, "slider.vertical.3") \
    X(Music, note, "music.note") \
    X(Music, noteList, "music.note.list") \
    X(Music, album, "opticaldisc.fill") \
    X(Music, playlist, "music.note.list") \
    X(Music, queue, "list.bullet") \
    X(Music, lyrics, "text.bubble.fill") \
    X(Music, musicHouse, "music.note.house.fill") \
    X(Navigation, back, "chevron.left") \
    X(Navigation, forward, "chevron.right") \
    X(Navigation, up, "chevron.up") \
    X(Navigation, down, "chevron.down") \
    X(Navigation, close, "xmark") \
    X(Navigation, dismiss, "chevron.down") \
    X(Navigation, more, "ellipsis") \
    X(Navigation, moreCircle, "ellipsis.circle") \
    X(Action, add, "plus") \
    X(Action, addCircle, "plus.circle.fill") \
    X(Action, remove, "minus") \
    X(Action, deleteItem, "trash.fill") \
    X(Action, edit, "pencil") \
    X(Action, share, "square.and.arrow.up") \
    X(Action, download, "square.and.arrow.down") \
    X(Action, upload, "square.and.arrow.up") \
    X(Action, refresh, "arrow.clockwise") \
    X(Action, search, "magnifyingglass") \
    X(Action, filter, "line.3.horizontal.decrease") \
    X(Action, sort, "arrow.up.arrow.down") \
    X(Action, copy, "doc.on.doc") \
    X(Favorite, heart, "heart") \
    X(Favorite, heartFill, "heart.fill") \
    X(Favorite, star, "star") \
    X(Favorite, starFill, "star.fill") \
    X(Favorite, bookmark, "bookmark") \
    X(Favorite, bookmarkFill, "bookmark.fill") \
    X(File, folder, "folder.fill") \
    X(File, folderBadgePlus, "folder.badge.plus") \
    X(File, document, "doc.fill") \
    X(File, music, "music.note") \
    X(User, person, "person.fill") \
    X(User, personCircle, "person.circle.fill") \
    X(User, artist, "person.fill") \
    X(User, people, "person.2.fill") \
    X(Settings, gear, "gearshape.fill") \
    X(Settings, theme, "paintbrush.fill") \
    X(Settings, appearance, "circle.lefthalf.filled") \
    X(Settings, accentColor, "paintpalette.fill") \
    X(Settings, sound, "speaker.wave.2.fill") \
    X(Settings, storage, "internaldrive.fill") \
    X(Settings, cache, "internaldrive.fill") \
    X(Settings, info, "info.circle.fill") \
    X(Settings, privacy, "hand.raised.fill") \
    X(Settings, about, "questionmark.circle.fill") \
    X(Timer, timer, "timer") \
    X(Timer, clock, "clock.fill") \
    X(Timer, alarm, "alarm.fill") \
    X(Timer, sleep, "moon.fill") \
    X(Timer, lyricsSync, "clock.arrow.2.circlepath") \
    X(Status, checkmark, "checkmark") \
    X(Status, checkmarkCircle, "checkmark.circle.fill") \
    X(Status, xmark, "xmark") \
    X(Status, xmarkCircle, "xmark.circle.fill") \
    X(Status, warning, "exclamationmark.triangle.fill") \
    X(Status, error, "xmark.octagon.fill") \
    X(Status, loading, "arrow.triangle.2.circlepath") \
    X(Appearance, sun, "sun.max.fill") \
    X(Appearance, moon, "moon.fill") \
    X(Appearance, circle, "circle") \
    X(Appearance, circleFill, "circle.fill") \
    X(Appearance, square, "square") \
    X(Appearance, squareFill, "square.fill") \
    X(Appearance, squareOnCircle, "square.on.circle") \
    X(Appearance, photo, "photo.fill") \
    X(Appearance, blur, "drop.fill") \
    X(Appearance, gradient, "square.stack.3d.up.fill") \
    X(Appearance, transparent, "square.dashed") \
    X(Animation, bounce, "arrow.up.arrow.down") \
    X(Animation, fade, "circle.lefthalf.filled") \
    X(Animation, slide, "arrow.left.arrow.right") \
    X(Animation, scale, "arrow.up.left.and.arrow.down.right") \
    X(Animation, drop, "arrow.down") \
    X(Misc, gift, "gift.fill") \
    X(Misc, sparkles, "sparkles") \
    X(Misc, textBubble, "text.bubble") \
    X(Misc, textBubbleFill, "text.bubble.fill") \
    X(Misc, qrcode, "qrcode") \
    X(Misc, link, "link")

namespace AppIcons {

// u"" followed by the symbol's narrow literal concatenates into one UTF-16 literal, so each
// constant is a constexpr view over static storage that never dangles. inline lets the header be
// included in many files without duplicate definitions. A group's namespace is reopened once per
// line, so the lines of one group need not be adjacent.
#define LYRABOX_APP_ICON_CONSTANT(group, member, symbol) \
    namespace group { \
    inline constexpr QStringView member = u"" symbol; \
    }
// A group and member pair may appear only once, because a repeat defines the same constant twice
// in one namespace and does not compile. The symbol must be a string literal, since it is joined
// to u"" by concatenation.
LYRABOX_APP_ICONS(LYRABOX_APP_ICON_CONSTANT)
#undef LYRABOX_APP_ICON_CONSTANT

struct Entry
{
    // These are views over the literals made in all(): group and member are the stringized names
    // and symbol is the constant itself. All three point into static storage, so an Entry may be
    // kept for as long as the program runs.
    QStringView group;
    QStringView member;
    // Symbols are not unique across entries, so compare group and member to find one member.
    QStringView symbol;
};

// Every member, in declaration order.
QList<Entry> all();

} // namespace AppIcons
