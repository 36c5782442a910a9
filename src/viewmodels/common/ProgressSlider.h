#pragma once

#include <QString>

// The edit protocol of the now-playing seek bar, without the slider: moves preview a position
// (0…1) without seeking, and the release decides. A release without a move in
// between does nothing, so a click on the thumb never seeks to a stale position. Near the end of
// the song the release ends the track instead of seeking. Plain values in seconds; main thread.
class ProgressSlider
{
public:
    enum class Action {
        None,     // nothing to do
        Seek,     // seek to `seconds`
        EndTrack, // end the current track as if it had played out
    };
    struct Outcome {
        Action action = Action::None;
        double seconds = 0;
    };

    // The user moved the thumb to `fraction`, stored clamped to 0…1.
    void move(double fraction);
    // The user let go; `duration` is read once from the player.
    Outcome release(double duration);
    // The song changed: any edit in progress ends without effect.
    void reset();

    bool isDragging() const { return m_isDragging; }
    double dragProgress() const { return m_dragProgress; }
    // Where the thumb sits: the preview while dragging, else the playback fraction.
    double value(double progress) const { return m_isDragging ? m_dragProgress : progress; }
    // The time the left label shows, never negative and always finite.
    double displayTime(double currentTime, double duration) const;

    // Playback fraction: time ÷ duration clamped to 0…1, 0 while the duration is not positive.
    static double progress(double currentTime, double duration);
    // "m:ss" with no hour field (3725 s gives "62:05"); a value that is not finite or negative
    // shows "0:00".
    static QString formatTime(double seconds);

private:
    // Main thread only.
    bool m_isDragging = false;
    double m_dragProgress = 0;
};
