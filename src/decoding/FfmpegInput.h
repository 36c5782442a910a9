#pragma once

// What every reader of outside audio bytes through FFmpeg shares (the decoder and the tag
// reader): the list of container formats the prober may pick, and the process-wide limits set
// once before the first file is opened.
namespace FfmpegInput {

// Demuxers of audio containers; video-only and playlist formats (hls, concat) never get a chance
// to open anything by name.
inline constexpr const char *kAudioFormats =
    "mp3,flac,wav,ogg,aac,aiff,ape,wv,tta,dsf,asf,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,caf,amr,ac3,eac3,mpc,mpc8,au,w64";

// The largest single allocation FFmpeg may make. Far above any real packet or embedded cover
// (covers run to a few MB), far below what a lying chunk header claims: a 94-byte WAV whose tag
// chunk claims 1.5 GB would otherwise have FFmpeg allocate and zero all of it.
inline constexpr unsigned long kMaxAllocationBytes = 256ul * 1024 * 1024;

// Sets the allocation limit and the log level once per process; cheap to call before every open.
void configure();

} // namespace FfmpegInput
