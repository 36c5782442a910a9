#include "decoding/FfmpegInput.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

void FfmpegInput::configure()
{
    static const bool configured = [] {
        av_max_alloc(kMaxAllocationBytes);
        // FFmpeg's warnings about recoverable oddities of a file are noise on the console; errors stay.
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)configured;
}
