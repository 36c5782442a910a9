#pragma once

#include "platform/audio/Decoding.h"

// The length and the tags of a local file as FFmpeg reads them (see Decoding::readMediaFile).
MediaFileReading readFfmpegMediaFile(const QString &filePath, MediaFileParts parts);
