pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The dancing figure under its other name.
SoundWaveIndicator {
}
