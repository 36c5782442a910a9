#pragma once

#include "services/theme/AccentPreset.h"
#include "viewmodels/appearance/DancingFigureMotion.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class ThemeService;

// What the now-playing settings screen and its sheets show beyond the settings themselves: the
// value texts of its sliders, which background rows a style offers, the background colour presets
// and which of them is marked, the steps of the cassette rows, and the emoji preview's motion.
// Every setting is read from and written to ThemeService; this model keeps none. Main thread.
class NowPlayingSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString cornerRadiusText READ cornerRadiusText NOTIFY textsChanged)
    Q_PROPERTY(QString backgroundOpacityText READ backgroundOpacityText NOTIFY textsChanged)
    Q_PROPERTY(QString backgroundBlurText READ backgroundBlurText NOTIFY textsChanged)
    Q_PROPERTY(QString lyricsFontSizeText READ lyricsFontSizeText NOTIFY textsChanged)
    Q_PROPERTY(QString cassetteScaleText READ cassetteScaleText NOTIFY textsChanged)
    Q_PROPERTY(QString cassetteOffsetXText READ cassetteOffsetXText NOTIFY textsChanged)
    Q_PROPERTY(QString cassetteOffsetYText READ cassetteOffsetYText NOTIFY textsChanged)
    // The style's own rows of the background section.
    Q_PROPERTY(bool showsColorRow READ showsColorRow NOTIFY textsChanged)
    Q_PROPERTY(bool showsImageBlock READ showsImageBlock NOTIFY textsChanged)
    Q_PROPERTY(bool showsCassetteAdjustments READ showsCassetteAdjustments NOTIFY textsChanged)
    // The dancing-emoji row and preview show the picture, not the emoji.
    Q_PROPERTY(bool showsCustomFigure READ showsCustomFigure NOTIFY textsChanged)
    Q_PROPERTY(QList<AccentPreset> backgroundColorPresets READ backgroundColorPresets CONSTANT)
    Q_PROPERTY(double figureScale READ figureScale NOTIFY figureMotionChanged)
    // Points, negative is up.
    Q_PROPERTY(double figureOffsetY READ figureOffsetY NOTIFY figureMotionChanged)
    // Degrees, clockwise.
    Q_PROPERTY(double figureRotation READ figureRotation NOTIFY figureMotionChanged)

public:
    explicit NowPlayingSettingsViewModel(QObject *parent = nullptr);
    NowPlayingSettingsViewModel(ThemeService &themeService, AudioPlayerService *player, QObject *parent = nullptr);

    // "方形" at the least corner radius (square), "圆形" at the largest (round), else the whole
    // points and "%".
    static QString cornerRadiusText(double radius);
    // A share 0 … 1 as whole per cent, truncated.
    static QString percentText(double share);
    // Three decimals, with the sign of a negative value.
    static QString placementText(double value);
    // The "-" and "+" of a cassette row: one step, never past the bound.
    Q_INVOKABLE static double stepDown(double value, double lower, double step);
    Q_INVOKABLE static double stepUp(double value, double upper, double step);
    Q_INVOKABLE static bool isSameColor(const QColor &a, const QColor &b);

    QString cornerRadiusText() const;
    QString backgroundOpacityText() const;
    QString backgroundBlurText() const;
    QString lyricsFontSizeText() const;
    QString cassetteScaleText() const;
    QString cassetteOffsetXText() const;
    QString cassetteOffsetYText() const;
    bool showsColorRow() const;
    bool showsImageBlock() const;
    bool showsCassetteAdjustments() const;
    bool showsCustomFigure() const;
    QList<AccentPreset> backgroundColorPresets() const;
    double figureScale() const { return m_motion.scale; }
    double figureOffsetY() const { return m_motion.offsetY; }
    double figureRotation() const { return m_motion.rotation; }

signals:
    void textsChanged();
    void figureMotionChanged();

private:
    void updateMotion();

    ThemeService &m_themeService;
    AudioPlayerService *m_player;
    DancingFigureMotion m_motion;
};
