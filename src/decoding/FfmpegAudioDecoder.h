#pragma once

#include "platform/audio/AudioDecoder.h"

// The FFmpeg decoder behind AudioDecoder::open (see there). It is small and strict: send/receive
// with "again" meaning "feed me", EOF drains, a seek flushes the codec and resets the resampler,
// and every frame becomes an AudioBlock right here.
std::unique_ptr<AudioDecoder> openFfmpegDecoder(std::shared_ptr<ByteSource> source, AudioDecoder::Length length,
                                                QString *errorText);
