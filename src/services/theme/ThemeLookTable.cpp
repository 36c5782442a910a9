/*
 * Builds a theme's look table in a fixed order: first the shared scales of text sizes, gaps and
 * corners, then the surfaces and colours common to every theme, then either the neumorphic or the
 * flat surface set, chosen by useNeumorphism. Small helpers turn an outline and up to two shadows
 * into a SurfaceLook, and they wrap ReadableColor's contrast functions. Later steps read values
 * that earlier ones wrote: the card copies raisedCard or kawaiiCard, and several colours build on
 * the readable ones. So the call order in forTheme, and inside each fill function, matters.
 */
#include "services/theme/ThemeLookTable.h"

#include "services/theme/AppTheme.h"
#include "services/theme/NamedColor.h"
#include "services/theme/ReadableColor.h"

namespace ThemeLookTable {

namespace {

// One shadow of a surface. The default (a clear colour, radius 0, no offset) stands for no shadow,
// so a surface given fewer than two shadows leaves the rest empty.
struct Shadow
{
    QColor color = NamedColor::clear();
    double radius = 0;
    QPointF offset;
};

// An outline whose default, a clear colour of width 0, draws no border.
struct Outline
{
    QColor color = NamedColor::clear();
    double width = 0;
};

// Spreads the outline and the two shadows over SurfaceLook's flat fields: the first shadow fills
// the shadow fields and the second fills the secondShadow ones.
SurfaceLook surface(double radius, const QColor &fill, Outline outline = {}, Shadow first = {}, Shadow second = {})
{
    SurfaceLook look;
    look.radius = radius;
    look.fillColor = fill;
    look.borderColor = outline.color;
    look.borderWidth = outline.width;
    look.shadowColor = first.color;
    look.shadowRadius = first.radius;
    look.shadowOffset = first.offset;
    look.secondShadowColor = second.color;
    look.secondShadowRadius = second.radius;
    look.secondShadowOffset = second.offset;
    return look;
}

QColor faded(const QColor &color, double factor)
{
    return NamedColor::withOpacity(color, factor);
}

// The colour moved that share of the way to white: an accent light enough for the dark stage.
QColor towardsWhite(const QColor &color, double share)
{
    // Each channel moves by share of its distance to 1: a red of 0.2 with share 0.7 becomes 0.2 +
    // 0.8 × 0.7 = 0.76. The input's alpha is not carried over, so the result is opaque.
    return QColor::fromRgbF(float(color.redF() + (1 - color.redF()) * share),
                            float(color.greenF() + (1 - color.greenF()) * share),
                            float(color.blueF() + (1 - color.blueF()) * share));
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return ReadableColor::mixed(from, to, share);
}

// The default ratio of 4.6 sits just above the 4.5:1 that the readable text colours are described
// as keeping.
QColor readableOn(const QColor &color, const QColor &towards, const QList<QColor> &backdrops, double ratio = 4.6)
{
    return ReadableColor::keptOn(color, towards, backdrops, ratio);
}

// Every theme writes text, spaces its content and rounds its plates alike: the scales are the
// platform's, so a row reads the same in any theme.
void fillScales(ThemeLook &look)
{
    look.text = {.display = 48, .largeTitle = 34, .pageTitle = 30, .title = 28, .title2 = 22, .title3 = 20,
                 .lyric = 18, .body = 17, .callout = 16, .subheadline = 15, .notice = 14, .footnote = 13,
                 .caption = 12, .caption2 = 11, .tiny = 10, .micro = 9};
    look.space = {.hairline = 2, .tight = 4, .compact = 6, .small = 8, .snug = 10, .medium = 12, .relaxed = 14,
                  .large = 16, .wide = 20, .extraWide = 24};
    look.corner = {.tiny = 2, .small = 4, .compact = 6, .medium = 8, .control = 10, .card = 12, .sheet = 14,
                   .large = 16, .panel = 20, .dialog = 24};
}

// Surfaces every theme draws the same way from its own colours.
void fillCommonSurfaces(const AppTheme &theme, const QColor &userAccent, ThemeLook &look)
{
    const QColor &surfaceColor = theme.surfaceColor;
    // These three cards are built for every theme because both fillRaisedSurfaces and
    // fillFlatSurfaces copy their card from one of them. pressedCard keeps raisedCard's shadow
    // directions but fades both shadows and halves their radius.
    look.raisedCard = surface(12, surfaceColor, {}, {theme.lightShadow, 6, {-2, -2}}, {theme.darkShadow, 6, {2, 2}});
    look.pressedCard = surface(12, surfaceColor, {}, {faded(theme.darkShadow, 0.15), 3, {2, 2}},
                               {faded(theme.lightShadow, 0.3), 3, {-2, -2}});
    look.kawaiiCard = surface(16, surfaceColor, {faded(theme.primaryColor, 0.3), 1}, {theme.lightShadow, 8, {0, 4}});

    // successColor is set plain here and replaced further down by its readable form, which
    // symbolOnSuccessColor then reads.
    look.successColor = NamedColor::green();
    look.destructiveColor = NamedColor::red();
    look.heartColor = NamedColor::pink();
    look.neutralColor = NamedColor::gray();
    look.informationColor = NamedColor::blue();
    look.onAccentColor = NamedColor::white();
    look.veilColor = NamedColor::black();
    look.tileStartColor = faded(NamedColor::purple(), 0.6);
    look.tileEndColor = faded(NamedColor::blue(), 0.6);
    look.tileGlowColor = QColor::fromRgbF(1, 0.22f, 0.37f, 0.6f);
    look.warningColor = NamedColor::orange();

    // strongest is what every readable form is pushed towards, and backdrops are the plates it
    // must stay legible on. The warning colour must also hold on its 15% tint over the first and
    // the last backdrop, so backdrops must not be empty.
    const QColor strongest = ReadableColor::strongest(theme);
    const QList<QColor> backdrops = ReadableColor::backdrops(theme);
    look.readableTextColor = readableOn(theme.primaryTextColor, strongest, backdrops);
    look.readableSecondaryTextColor = readableOn(theme.secondaryTextColor, strongest, backdrops);
    // Written as text too ("连接成功…"): the plain green keeps about 2:1 on a light plate.
    look.successColor = readableOn(look.successColor, strongest, backdrops);
    // Written as text on its own faint tint too ("请重新播放歌曲…"): the plain orange keeps about 2:1
    // on a light plate.
    look.warningColor = readableOn(look.warningColor, strongest,
                                   backdrops + QList<QColor>{mixed(backdrops.constFirst(), look.warningColor, 0.15),
                                                             mixed(backdrops.constLast(), look.warningColor, 0.15)});
    look.accentTextColor = ReadableColor::forText(theme, theme.primaryColor);
    look.accentSymbolColor = ReadableColor::forSymbol(theme, theme.primaryColor);
    // These two depend only on the accent, not on the theme's plates.
    look.readableOnAccentColor = ReadableColor::writingOn(theme.primaryColor);
    look.symbolOnAccentColor = ReadableColor::symbolOn(theme.primaryColor);
    // The user's accent gets the same three forms as the theme's primary, measured against this
    // theme's backdrops.
    look.userAccentTextColor = ReadableColor::forText(theme, userAccent);
    look.userAccentSymbolColor = ReadableColor::forSymbol(theme, userAccent);
    look.symbolOnUserAccentColor = ReadableColor::symbolOn(userAccent);
    look.symbolOnSuccessColor = ReadableColor::symbolOn(look.successColor);

    // The surface's own alpha is the share of the mix between background and surface. The result
    // must be set before controlTrackColor and readableDestructiveColor, which both read it.
    look.popupColor = mixed(theme.backgroundColor, theme.surfaceColor, theme.surfaceColor.alphaF());
    look.controlTrackColor = mixed(look.popupColor, look.readableSecondaryTextColor, 0.45);
    look.controlKnobColor = NamedColor::white();
    look.readableDestructiveColor = readableOn(look.destructiveColor, strongest, {theme.backgroundColor, look.popupColor});

    // Apart from the accent, the stage colours ignore the theme, since the stage is always dark.
    // stageAccentColor moves the primary 70% of the way to white, and the fixed greys grow lighter
    // from sheet to row to pressed row to handle.
    look.stageVeilColor = faded(NamedColor::black(), 0.65);
    look.stageTextColor = NamedColor::white();
    look.stageSecondaryTextColor = faded(NamedColor::white(), 0.8);
    look.stageAccentColor = towardsWhite(theme.primaryColor, 0.7);
    look.stageSheetColor = QColor(0x1C, 0x1C, 0x1E);
    look.stageRowColor = QColor(0x2C, 0x2C, 0x2E);
    look.stagePressedRowColor = QColor(0x3A, 0x3A, 0x3C);
    look.stageHandleColor = QColor(0x5C, 0x5C, 0x60);
    look.stageLinkColor = QColor(0x64, 0xB5, 0xFF);
}

// Neumorphic: surfaces share the background's colour and stand out only by a light shadow to the
// upper left and a dark one to the lower right (sunk surfaces the other way round).
void fillRaisedSurfaces(const AppTheme &theme, ThemeLook &look)
{
    const QColor &fill = theme.surfaceColor;
    const QColor &light = theme.lightShadow;
    const QColor &dark = theme.darkShadow;
    // Copies the raised card, so fillCommonSurfaces must already have run.
    look.card = look.raisedCard;
    look.row = surface(12, fill, {}, {light, 4, {-3, -3}}, {dark, 4, {3, 3}});
    // Sunk plates (search field, selected segment, segmented plate, pressed button) use faded
    // shadows with the dark one at a positive offset. Raised plates use full-strength light and
    // dark shadows.
    look.searchField = surface(10, theme.backgroundColor, {}, {faded(dark, 0.3), 3, {2, 2}},
                               {faded(light, 0.7), 3, {-2, -2}});
    look.segmentedTrack = surface(10, fill, {}, {light, 4, {-3, -3}}, {dark, 4, {3, 3}});
    look.segmentedSelection = surface(8, theme.backgroundColor, {}, {faded(dark, 0.3), 2, {1, 1}},
                                      {faded(light, 0.5), 2, {-1, -1}});
    look.segmentedPlate = surface(8, fill, {}, {faded(dark, 0.2), 3, {2, 2}}, {faded(light, 0.7), 3, {-2, -2}});
    look.settingsCard = surface(14, fill, {}, {light, 6, {-4, -4}}, {dark, 6, {4, 4}});
    look.button = surface(10, fill, {}, {light, 5, {-3, -3}}, {dark, 5, {3, 3}});
    look.buttonPressed = surface(10, fill, {faded(dark, 0.2), 1}, {faded(dark, 0.2), 2, {2, 2}},
                                 {faded(light, 0.5), 2, {-2, -2}});
    // For controlDisc and playDisc the radius is half the disc's size.
    look.controlDisc = surface(24, fill, {}, {light, 5, {-2, -2}}, {dark, 5, {2, 2}});
    look.playDisc = surface(36, fill, {}, {light, 8, {-4, -4}}, {dark, 8, {4, 4}});
    // The cover and artwork shadows have a clear fill; they only lend a shadow to a picture drawn
    // on top.
    look.coverShadow = surface(12, NamedColor::clear(), {}, {light, 10, {-5, -5}}, {dark, 10, {5, 5}});
    look.artworkShadow = surface(8, NamedColor::clear(), {}, {faded(dark, 0.3), 2, {1, 1}});
    look.miniPlayerDisc = surface(35, fill, {}, {light, 8, {-4, -4}}, {dark, 8, {4, 4}});
}

// Flat: translucent surfaces with a thin primary outline and one soft primary-tinted shadow below.
void fillFlatSurfaces(const AppTheme &theme, ThemeLook &look)
{
    const QColor &primary = theme.primaryColor;
    const QColor &surfaceColor = theme.surfaceColor;
    // The flat card is the kawaii card with its corner brought from 16 down to 12.
    look.card = look.kawaiiCard;
    look.card.radius = 12;
    look.row = surface(12, faded(surfaceColor, 0.6), {faded(primary, 0.2), 1}, {faded(primary, 0.15), 4, {0, 2}});
    look.searchField = surface(10, faded(surfaceColor, 0.6), {faded(primary, 0.2), 1});
    look.segmentedTrack = surface(10, faded(surfaceColor, 0.5), {faded(primary, 0.2), 1},
                                  {faded(primary, 0.1), 4, {0, 2}});
    // The selection and the plate get no shadow, and the selection gets no outline either.
    look.segmentedSelection = surface(8, faded(primary, 0.2));
    look.segmentedPlate = surface(8, faded(primary, 0.1), {faded(primary, 0.3), 1});
    look.settingsCard = surface(14, faded(surfaceColor, 0.7), {faded(primary, 0.15), 1},
                                {faded(primary, 0.1), 6, {0, 3}});
    look.button = surface(12, faded(primary, 0.15), {faded(primary, 0.4), 1.5}, {faded(primary, 0.2), 4, {0, 2}});
    look.buttonPressed = surface(12, faded(primary, 0.3), {faded(primary, 0.4), 1.5}, {faded(primary, 0.1), 4, {0, 2}});
    look.controlDisc = surface(24, surfaceColor, {faded(primary, 0.3), 1});
    look.playDisc = surface(36, NamedColor::clear(), {}, {faded(primary, 0.4), 10, {0, 5}});
    look.coverShadow = surface(12, NamedColor::clear(), {}, {faded(primary, 0.3), 15, {0, 8}});
    // A clear fill with no outline or shadow, so flat thumbnails draw nothing under them.
    look.artworkShadow = surface(8, NamedColor::clear());
    look.miniPlayerDisc = surface(35, faded(NamedColor::white(), 0.85), {faded(primary, 0.3), 2},
                                  {faded(primary, 0.3), 12, {0, 4}});
}

} // namespace

// Builds a fresh table on each call; the scales and the common surfaces come first because both
// surface sets read from them.
ThemeLook forTheme(const AppTheme &theme, const QColor &userAccent)
{
    ThemeLook look;
    fillScales(look);
    fillCommonSurfaces(theme, userAccent, look);
    if (theme.useNeumorphism)
        fillRaisedSurfaces(theme, look);
    else
        fillFlatSurfaces(theme, look);
    return look;
}

} // namespace ThemeLookTable
