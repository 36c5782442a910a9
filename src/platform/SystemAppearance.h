#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QDBusVariant;

// Whether the desktop is in its light or its dark appearance, as the themes need to know.
//
// Order of sources: the environment variable LYRABOX_COLOR_SCHEME ("light" or "dark") fixes the
// answer; otherwise the desktop's "color-scheme" setting read through the XDG settings portal
// (org.freedesktop.appearance) is followed live; where no portal answers, the application
// palette decides (a dark window colour means the dark appearance) and its changes are followed.
// The portal is asked asynchronously, so the window never waits for it; until it answers, the
// palette decides.
//
// darkChanged is emitted only when the answer really changes. Main thread only.
class SystemAppearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)

public:
    enum class ColorScheme { Light, Dark };

    // Follows the desktop as described above.
    explicit SystemAppearance(QObject *parent = nullptr);
    // Answers with a fixed scheme and follows nothing: for tests.
    explicit SystemAppearance(ColorScheme fixed, QObject *parent = nullptr);

    static SystemAppearance &shared();

    bool isDark() const { return m_dark; }

    // Fixes the answer from now on; the desktop is no longer followed.
    void overrideColorScheme(ColorScheme scheme);

    // The portal's color-scheme value: 1 prefers dark, 2 prefers light, 0 (or anything else) has
    // no preference and leaves the decision to the palette.
    static std::optional<ColorScheme> schemeFromPortalValue(uint value);

signals:
    void darkChanged(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void portalSettingChanged(const QString &settingsNamespace, const QString &key, const QDBusVariant &value);

private:
    void askPortal();
    void applyPortalValue(const QVariant &value);
    void followPalette();
    static bool paletteIsDark();
    void setDark(bool dark);

    bool m_dark = false;
    bool m_fixed = false;
    bool m_portalDecides = false;
    bool m_portalAnnouncedChange = false;
};
