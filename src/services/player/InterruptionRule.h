#pragma once

// What the player does about an interruption of its sound (a call took the output). When one
// begins, whether playback was on is kept; when it ends, playback goes on only if it was on then
// and the system says it may. A second beginning keeps what the player published then (paused,
// after the first), and every end forgets what was kept. No engine.
class InterruptionRule
{
public:
    enum class EndAction {
        Resume,       // play again
        FollowPlayer, // publish what the road really does
    };

    void began(bool isPlaying) { m_wasPlaying = isPlaying; }
    EndAction ended(bool shouldResume);

private:
    bool m_wasPlaying = false;
};
