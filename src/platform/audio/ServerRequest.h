#pragma once

// What the sound server asks of an output that plays. PulseAudio's role-based policy
// (module-role-cork, in the desktop's default configuration) asks a music stream to pause while a
// call sounds and to play again once the call has ended. The output obeys neither by itself: its
// owner decides, since only the player knows whether the user wanted sound.
enum class ServerRequest {
    Pause,  // something more urgent has the sound
    Resume, // it has ended: playback may go on
};
