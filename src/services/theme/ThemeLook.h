#pragma once

#include "services/theme/CornerScale.h"
#include "services/theme/SpacingScale.h"
#include "services/theme/SurfaceLook.h"
#include "services/theme/TypeScale.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The look table of one theme: every surface the kit draws, the fixed signal colours it uses and
// the scales of text sizes, gaps and corners, so that no component (and no screen) writes a size,
// a radius, a shadow or a colour of its own. Built by ThemeLookTable from the theme's colours; QML
// reads it as theme.look.<entry> (theme.look.text.body, theme.look.space.medium, …).
class ThemeLook
{
    Q_GADGET
    QML_VALUE_TYPE(themeLook)
    Q_PROPERTY(TypeScale text MEMBER text CONSTANT)
    Q_PROPERTY(SpacingScale space MEMBER space CONSTANT)
    Q_PROPERTY(CornerScale corner MEMBER corner CONSTANT)
    Q_PROPERTY(SurfaceLook card MEMBER card CONSTANT)
    Q_PROPERTY(SurfaceLook raisedCard MEMBER raisedCard CONSTANT)
    Q_PROPERTY(SurfaceLook pressedCard MEMBER pressedCard CONSTANT)
    Q_PROPERTY(SurfaceLook kawaiiCard MEMBER kawaiiCard CONSTANT)
    Q_PROPERTY(SurfaceLook row MEMBER row CONSTANT)
    Q_PROPERTY(SurfaceLook searchField MEMBER searchField CONSTANT)
    Q_PROPERTY(SurfaceLook segmentedTrack MEMBER segmentedTrack CONSTANT)
    Q_PROPERTY(SurfaceLook segmentedSelection MEMBER segmentedSelection CONSTANT)
    Q_PROPERTY(SurfaceLook segmentedPlate MEMBER segmentedPlate CONSTANT)
    Q_PROPERTY(SurfaceLook settingsCard MEMBER settingsCard CONSTANT)
    Q_PROPERTY(SurfaceLook button MEMBER button CONSTANT)
    Q_PROPERTY(SurfaceLook buttonPressed MEMBER buttonPressed CONSTANT)
    Q_PROPERTY(SurfaceLook controlDisc MEMBER controlDisc CONSTANT)
    Q_PROPERTY(SurfaceLook playDisc MEMBER playDisc CONSTANT)
    Q_PROPERTY(SurfaceLook coverShadow MEMBER coverShadow CONSTANT)
    Q_PROPERTY(SurfaceLook artworkShadow MEMBER artworkShadow CONSTANT)
    Q_PROPERTY(SurfaceLook miniPlayerDisc MEMBER miniPlayerDisc CONSTANT)
    Q_PROPERTY(QColor successColor MEMBER successColor CONSTANT)
    Q_PROPERTY(QColor destructiveColor MEMBER destructiveColor CONSTANT)
    Q_PROPERTY(QColor heartColor MEMBER heartColor CONSTANT)
    Q_PROPERTY(QColor neutralColor MEMBER neutralColor CONSTANT)
    Q_PROPERTY(QColor informationColor MEMBER informationColor CONSTANT)
    Q_PROPERTY(QColor onAccentColor MEMBER onAccentColor CONSTANT)
    Q_PROPERTY(QColor veilColor MEMBER veilColor CONSTANT)
    Q_PROPERTY(QColor tileStartColor MEMBER tileStartColor CONSTANT)
    Q_PROPERTY(QColor tileEndColor MEMBER tileEndColor CONSTANT)
    Q_PROPERTY(QColor tileGlowColor MEMBER tileGlowColor CONSTANT)
    Q_PROPERTY(QColor warningColor MEMBER warningColor CONSTANT)
    Q_PROPERTY(QColor readableTextColor MEMBER readableTextColor CONSTANT)
    Q_PROPERTY(QColor readableSecondaryTextColor MEMBER readableSecondaryTextColor CONSTANT)
    Q_PROPERTY(QColor readableOnAccentColor MEMBER readableOnAccentColor CONSTANT)
    Q_PROPERTY(QColor accentTextColor MEMBER accentTextColor CONSTANT)
    Q_PROPERTY(QColor accentSymbolColor MEMBER accentSymbolColor CONSTANT)
    Q_PROPERTY(QColor symbolOnAccentColor MEMBER symbolOnAccentColor CONSTANT)
    Q_PROPERTY(QColor userAccentTextColor MEMBER userAccentTextColor CONSTANT)
    Q_PROPERTY(QColor userAccentSymbolColor MEMBER userAccentSymbolColor CONSTANT)
    Q_PROPERTY(QColor symbolOnUserAccentColor MEMBER symbolOnUserAccentColor CONSTANT)
    Q_PROPERTY(QColor symbolOnSuccessColor MEMBER symbolOnSuccessColor CONSTANT)
    Q_PROPERTY(QColor stageVeilColor MEMBER stageVeilColor CONSTANT)
    Q_PROPERTY(QColor stageTextColor MEMBER stageTextColor CONSTANT)
    Q_PROPERTY(QColor stageSecondaryTextColor MEMBER stageSecondaryTextColor CONSTANT)
    Q_PROPERTY(QColor stageAccentColor MEMBER stageAccentColor CONSTANT)
    Q_PROPERTY(QColor stageSheetColor MEMBER stageSheetColor CONSTANT)
    Q_PROPERTY(QColor stageRowColor MEMBER stageRowColor CONSTANT)
    Q_PROPERTY(QColor stagePressedRowColor MEMBER stagePressedRowColor CONSTANT)
    Q_PROPERTY(QColor stageHandleColor MEMBER stageHandleColor CONSTANT)
    Q_PROPERTY(QColor stageLinkColor MEMBER stageLinkColor CONSTANT)
    Q_PROPERTY(QColor popupColor MEMBER popupColor CONSTANT)
    Q_PROPERTY(QColor controlTrackColor MEMBER controlTrackColor CONSTANT)
    Q_PROPERTY(QColor controlKnobColor MEMBER controlKnobColor CONSTANT)
    Q_PROPERTY(QColor readableDestructiveColor MEMBER readableDestructiveColor CONSTANT)

public:
    TypeScale text;
    SpacingScale space;
    CornerScale corner;

    SurfaceLook card;               // ThemedCard: raised when neumorphic, else the kawaii card
    SurfaceLook raisedCard;         // a card lifted off the background by paired shadows
    SurfaceLook pressedCard;        // a card pressed into the background
    SurfaceLook kawaiiCard;         // flat card, thin primary outline, soft light shadow
    SurfaceLook row;                // the card behind a list row
    SurfaceLook searchField;        // the search field's plate
    SurfaceLook segmentedTrack;     // the segmented picker's track
    SurfaceLook segmentedSelection; // the selected segment
    SurfaceLook segmentedPlate;     // the plate behind a platform segmented control
    SurfaceLook settingsCard;       // the card of a settings section
    SurfaceLook button;             // a themed button at rest
    SurfaceLook buttonPressed;      // a themed button while pressed
    SurfaceLook controlDisc;        // round transport button (radius: half its size)
    SurfaceLook playDisc;           // the large play button (radius: half its size)
    SurfaceLook coverShadow;        // the depth under an album cover
    SurfaceLook artworkShadow;      // the shadow under a row thumbnail
    SurfaceLook miniPlayerDisc;     // the plate behind the floating mini player's disc

    QColor successColor;     // connected, done
    QColor destructiveColor; // delete
    QColor heartColor;       // floating hearts
    QColor neutralColor;     // captions that do not take the theme's colours
    QColor informationColor; // the platform's standard blue: type labels, selection marks
    QColor onAccentColor;    // symbols on an accent-coloured disc or badge
    QColor veilColor;        // darkens a picture under a status symbol (used with an opacity)
    QColor tileStartColor;   // the purple-to-blue placeholder of a picture without one
    QColor tileEndColor;
    QColor tileGlowColor; // the warm end of the now-playing screen's placeholder (purple, blue, then this)
    QColor warningColor; // waiting for something the user must do (an effect that needs a restart)

    // The theme's text colours brought just far enough towards black (white when dark) to keep
    // 4.5:1 on its background and its surfaces: what the style-drawn controls (fields, menus,
    // switches, drop-downs) and the form captions write with.
    QColor readableTextColor;
    QColor readableSecondaryTextColor;
    QColor readableOnAccentColor; // text on an accent-coloured selection
    // The accent for text (the playing song's row, a chosen segment): the theme's primary colour
    // brought just far enough to keep 4.5:1 on the background, its surfaces and an accent-tinted
    // selection.
    QColor accentTextColor;
    // The accent for a bar's symbols: the primary colour brought just far enough to keep 3:1 on
    // the background and its surfaces.
    QColor accentSymbolColor;
    // A symbol or a bold label on an accent plate ("立即更新", a chosen chip): white while white
    // keeps 3:1 on the accent, else black.
    QColor symbolOnAccentColor;
    // The same forms of the accent the user picked, which some screens draw in every theme (the
    // equalizer, an album's "播放", the accent sheet) whatever the theme's own colour.
    QColor userAccentTextColor;
    QColor userAccentSymbolColor;
    QColor symbolOnUserAccentColor;
    // A symbol on a plate of the success green (a connected server's badge).
    QColor symbolOnSuccessColor;

    // The now-playing screen is a dark stage over the cover whatever the appearance: its veil
    // darkens any picture (a white cover included) enough that the stage's texts keep 4.5:1.
    QColor stageVeilColor;          // laid over the whole background, below the texts
    QColor stageTextColor;          // titles, the current lyric line, active controls
    QColor stageSecondaryTextColor; // captions, times, the other lyric lines, idle controls
    QColor stageAccentColor;        // the artist line, a favourite, a running timer: the accent lightened
    QColor stageSheetColor;         // the sheets the stage opens
    QColor stageRowColor;           // a row or field on such a sheet, a hovered row
    QColor stagePressedRowColor;    // a pressed row, a selected chip
    QColor stageHandleColor;        // the sheet's grab handle, idle slider tracks
    QColor stageLinkColor;          // a sheet's text buttons ("完成")

    // The controls the kit draws instead of the style (switches, sliders, drop-down lists, menus,
    // tooltips): their plates are opaque and of the theme's appearance (dark when dark), so the
    // readable text colours hold on them; what is chosen or highlighted is the accent.
    QColor popupColor;        // the plate of a menu, a drop-down list and a tooltip
    QColor controlTrackColor; // an unchecked switch's track, a slider's empty groove, a tooltip's outline
    QColor controlKnobColor;  // a switch's knob and a slider's handle
    // The destructive red brought, like the readable text colours, far enough to keep 4.5:1 on
    // the background and the pop-up plate (the pale neumorphic grey leaves the plain red at 2.8:1).
    QColor readableDestructiveColor;
};
