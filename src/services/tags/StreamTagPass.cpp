/*
 * Builds StreamTags from one AssetMetadata read. It logs every keyed identifier, applies common
 * items by exact key, then applies keyed items by substrings of the lower-cased key. Only after
 * that does it require the duration, so the key list is logged even when the duration is missing.
 */
#include "services/tags/StreamTagPass.h"

#include "platform/LogCategories.h"
#include "services/tags/PictureDataDecoder.h"

#include <QDebug>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace {

// A plain case-sensitive substring test; callers pass a key that is already lower-cased.
bool containsAny(const QString &key, std::initializer_list<QStringView> needles)
{
    for (QStringView needle : needles) {
        if (key.contains(needle))
            return true;
    }
    return false;
}

// Counts user-perceived characters, so "e" followed by a combining accent counts as one.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

QString orNone(const std::optional<QString> &value)
{
    return value ? *value : u"无"_s;
}

void applyCommonItem(const MetadataItem &item, StreamTags &tags)
{
    if (item.commonKey == u"title"_s) {
        tags.title = item.stringValue;
    } else if (item.commonKey == u"artist"_s) {
        tags.artist = item.stringValue;
    } else if (item.commonKey == u"albumName"_s) {
        tags.album = item.stringValue;
    } else if (item.commonKey == u"artwork"_s && item.dataValue) {
        tags.artworkData = item.dataValue;
        qCInfo(lcTags).noquote() << u"🖼️ 从 commonMetadata 获取封面: %1 bytes"_s.arg(item.dataValue->size());
    }
}

void applyKeyedItem(const MetadataItem &item, StreamTags &tags)
{
    const QString &keyAsRead = item.identifier;
    const QString key = keyAsRead.toLower();
    // One item fills at most one field. When an earlier field is already set, the key falls
    // through to the later tests, so with a title set, "albumtitle" fills the album. An absent
    // stringValue leaves the field empty for a later item.
    if (key.contains(u"title"_s) && !tags.title) {
        tags.title = item.stringValue;
    } else if (containsAny(key, {u"artist", u"performer"}) && !tags.artist) {
        tags.artist = item.stringValue;
    } else if (key.contains(u"album"_s) && !tags.album) {
        tags.album = item.stringValue;
    } else if (!tags.artworkData && containsAny(key, {u"artwork", u"cover", u"apic", u"pict", u"metadata_block_picture"})) {
        tags.artworkData = PictureDataDecoder::decode(keyAsRead, key, item.dataValue);
    } else if (!tags.lyrics
               && containsAny(key, {u"lyrics", u"uslt", u"sylt", u"©lyr", u"lyr", u"unsyncedlyrics", u"unsynced"})) {
        tags.lyrics = item.stringValue;
        if (tags.lyrics)
            qCInfo(lcTags).noquote() << u"🎤 找到歌词标签: "_s + keyAsRead;
    }
}

} // namespace

std::optional<StreamTags> StreamTagPass::collect(const AssetMetadata &asset)
{
    // This is checked first, so a failed read logs only this line.
    if (!asset.metadata || !asset.commonMetadata) {
        qCInfo(lcTags).noquote() << u"❌ 元数据解析失败: "_s + asset.metadataError;
        return std::nullopt;
    }
    StreamTags tags;
    qCInfo(lcTags).noquote() << u"🔍 所有元数据键:"_s;
    for (const MetadataItem &item : *asset.metadata)
        qCInfo(lcTags).noquote() << u"   - "_s + (item.identifier.isEmpty() ? u"nil"_s : item.identifier);
    for (const MetadataItem &item : *asset.commonMetadata) {
        if (!item.commonKey.isEmpty())
            applyCommonItem(item, tags);
    }
    for (const MetadataItem &item : *asset.metadata) {
        if (!item.identifier.isEmpty())
            applyKeyedItem(item, tags);
    }
    if (!asset.duration) {
        qCInfo(lcTags).noquote() << u"❌ 元数据解析失败: "_s + asset.durationError;
        return std::nullopt;
    }
    tags.duration = *asset.duration;
    qCInfo(lcTags).noquote() << u"📋 元数据解析结果:"_s;
    qCInfo(lcTags).noquote() << u"   标题: "_s + orNone(tags.title);
    qCInfo(lcTags).noquote() << u"   艺术家: "_s + orNone(tags.artist);
    qCInfo(lcTags).noquote() << u"   专辑: "_s + orNone(tags.album);
    qCInfo(lcTags).noquote() << u"   歌词: "_s + (tags.lyrics ? u"有 (%1 字符)"_s.arg(graphemeCount(*tags.lyrics)) : u"无"_s);
    qCInfo(lcTags).noquote() << u"   封面: "_s + (tags.artworkData ? u"有"_s : u"无"_s);
    return tags;
}
