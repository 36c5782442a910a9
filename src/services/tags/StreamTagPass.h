#pragma once

#include "platform/MetadataReader.h"
#include "services/tags/StreamTags.h"

#include <optional>

// The rules of one tag reading pass over what MetadataReader read from a cached WebDAV file: the
// common items first (a later item of the same field replaces an earlier one), then every item by
// the text of its key (the first item that fills a field wins; pictures go through
// PictureDataDecoder), then the duration. Prints the keys it saw and a summary.
//
// Nothing when a part of the read failed (the tag lists or the duration): one "❌ 元数据解析失败: "
// line, and nothing may reach the song. Pure; runs on any thread.
class StreamTagPass
{
public:
    static std::optional<StreamTags> collect(const AssetMetadata &asset);
};
