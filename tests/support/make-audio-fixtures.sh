#!/usr/bin/env bash
# Writes the audio fixtures of the tests into the folder given as $1: short tones made by sox and
# ffmpeg, tagged by real tools (ffmpeg, mutagen), a few KB each. Run by the build; nothing here is
# committed as a binary.
set -euo pipefail
out="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's python3 carries mutagen; a python3 of another installation earlier on PATH may not.
python="/usr/bin/python3"
[ -x "$python" ] || python="python3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

quiet() { "$@" >/dev/null 2>&1; }

# One second of a quiet tone, mono, 8 kHz: small files that every decoder opens.
quiet sox -n -r 8000 -c 1 -b 16 "$work/tone.wav" synth 1 sine 440 vol 0.3
# Two small covers, one JPEG and one PNG.
quiet ffmpeg -y -f lavfi -i "color=c=red:s=16x16" -frames:v 1 "$work/cover.jpg"
quiet ffmpeg -y -f lavfi -i "color=c=blue:s=16x16" -frames:v 1 "$work/cover.png"

cp "$work/tone.wav" "$out/plain.wav"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a libmp3lame -b:a 32k -write_xing 1 -id3v2_version 0 "$out/tagged.mp3"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a flac "$out/tagged.flac"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a aac -b:a 32k "$out/tagged.m4a"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a libmp3lame -b:a 32k -id3v2_version 0 "$out/untagged.mp3"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a libvorbis -q:a 0 "$out/two-artists.ogg"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a libopus -b:a 16k "$out/two-artists.opus"
cp "$out/tagged.flac" "$out/two-artists.flac"
# The spellings of Ogg Vorbis and AIFF that desktop sound themes use.
cp "$out/two-artists.ogg" "$out/sound-theme.oga"
quiet ffmpeg -y -i "$work/tone.wav" -map_metadata -1 -c:a pcm_s16be "$out/sound-theme.aif"

# A VBR MP3 without a Xing header: three seconds of silence, then three of noise. Its length can
# only be estimated from the first (silent, low) bitrate unless every packet is counted.
quiet sox -n -r 16000 -c 1 -b 16 "$work/silence.wav" trim 0 3
quiet sox -n -r 16000 -c 1 -b 16 "$work/noise.wav" synth 3 whitenoise vol 0.5
quiet sox "$work/silence.wav" "$work/noise.wav" "$work/vbr.wav"
quiet ffmpeg -y -i "$work/vbr.wav" -c:a libmp3lame -q:a 0 -write_xing 0 -id3v2_version 0 "$out/vbr-no-header.mp3"
# A tenth of a second of VBR MP3 with its table of contents: a seek at half of it lies a few frames
# from the end, where FFmpeg's fast seek gives up.
quiet ffmpeg -y -f lavfi -i "sine=frequency=440:duration=0.1" -ac 2 -map_metadata -1 -c:a libmp3lame -q:a 4 \
    -id3v2_version 0 "$out/short-vbr.mp3"

"$python" "$here/tag-audio-fixtures.py" "$out" "$work/cover.jpg" "$work/cover.png"

# Files cut in their audio and in their tag, and one that is no audio at all.
head -c 2500 "$out/untagged.mp3" > "$out/truncated.mp3"
head -c 1500 "$out/tagged.mp3" > "$out/cut-in-tag.mp3"
head -c 3000 /dev/urandom > "$out/noise.flac"

# Files whose format changes midway, as joined downloads are: two MP3s one after the other (stereo
# then mono; 44.1 kHz then 48 kHz) and two AC-3 streams (stereo then mono). Each part is half a
# second of its own pitch, 440 Hz then 660 Hz.
part() { # name rate channels frequency codec…
    local name="$1" rate="$2" channels="$3" frequency="$4"
    shift 4
    quiet ffmpeg -y -f lavfi -i "sine=frequency=$frequency:sample_rate=$rate:duration=0.5" -ac "$channels" \
        -map_metadata -1 "$@" "$work/$name"
}
mp3=(-c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0)
part first-stereo.mp3 44100 2 440 "${mp3[@]}"
part then-mono.mp3 44100 1 660 "${mp3[@]}"
part then-48k.mp3 48000 2 660 "${mp3[@]}"
part first-stereo.ac3 48000 2 440 -c:a ac3 -b:a 96k
part then-mono.ac3 48000 1 660 -c:a ac3 -b:a 96k
cat "$work/first-stereo.mp3" "$work/then-mono.mp3" > "$out/joined-stereo-mono.mp3"
cat "$work/first-stereo.mp3" "$work/then-48k.mp3" > "$out/joined-44k-48k.mp3"
cat "$work/first-stereo.ac3" "$work/then-mono.ac3" > "$out/joined-stereo-mono.ac3"

# A WAV of 94 bytes whose tag chunk claims 1.5 GB: readers must not believe it.
{ printf 'RIFF\x56\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00LIST\x10\x00\x00\x60INFOINAM\x00\x00\x00\x60Lyrabox!data\x16\x00\x00\x00'; head -c 22 /dev/zero; }  > "$out/lying-info.wav"
# A playlist named like audio that points at another file: readers must not follow it.
printf 'ffconcat version 1.0\nfile plain.wav\n' > "$out/playlist-named-like-audio.ogg"
