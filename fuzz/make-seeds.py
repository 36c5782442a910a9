"""Writes the seed corpus of every fuzz target: small valid inputs of each reader's format.

Usage: make-seeds.py CORPUS_DIR AUDIO_FIXTURES_DIR
"""
import json
import os
import struct
import sys

corpus, audio = sys.argv[1:3]


def seed(target, name, content):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(content.encode("utf-8") if isinstance(content, str) else content)


def fixture(name):
    with open(os.path.join(audio, name), "rb") as source:
        return source.read()


seed("lrc", "timed", "[ti:晴天]\n[00:05.00]前奏\n[00:12.34]故事的小黄花\n[00:12.00][00:45.00]副歌\n")
seed("lrc", "plain", "没有时间标签的歌词\n第二行\n")
seed("lrc", "offset", "[offset:500]\n[01:02.345]line\n[99:59.99]end")

song = {"id": "0123456789ABCDEF", "title": "夜航", "artist": "歌手", "album": "专辑", "albumId": "album_1",
        "duration": 215.5, "trackNumber": 3, "dateAdded": 7.0e8, "embeddedLyrics": "[00:01.00]词"}
online = {"id": "42", "name": "稻香", "artist": "周杰伦", "album": "魔杰座", "platform": "netease",
          "picUrl": "https://example.invalid/p.jpg", "lrcUrl": "https://example.invalid/l.lrc"}
playlist = {"id": "p1", "name": "我的歌单", "description": "", "type": "local", "createdAt": 7.0e8,
            "updatedAt": 7.1e8, "songIds": ["0123456789ABCDEF"], "onlineSongs": [online]}
snapshot = {"songId": "0123456789ABCDEF", "title": "夜航", "artist": "歌手", "album": "专辑",
            "filePath": "/music/a.mp3", "position": 12.5, "duration": 215.5, "date": 7.0e8}
cassette = {"classic": {"offsetX": 0.1, "offsetY": -0.2, "scale": 1.5}}

for name, value in [("song", song), ("online", online), ("playlist", playlist), ("snapshot", snapshot),
                    ("cassette", cassette)]:
    seed("jsonrecords", name, json.dumps(value, ensure_ascii=False))
seed("playlists", "two", json.dumps([playlist, dict(playlist, id="favorites_playlist", songIds=[])],
                                    ensure_ascii=False))
seed("playlists", "empty", "[]")

entry = {"id": "0123456789ABCDEF", "title": "T", "artist": "A", "album": "B", "albumId": "album_x",
         "duration": 61.5, "trackNumber": 4, "dateAdded": 1.7e9, "assetURL": "", "artworkURL": "",
         "hasArtwork": False, "hasLyrics": True, "embeddedLyrics": "[00:01.00]x"}
seed("importindex", "one", json.dumps([entry], ensure_ascii=False))
seed("importindex", "gone", json.dumps([dict(entry, assetURL="///nowhere/./song.mp3")]))


# The settings file in Qt's data-stream form (big-endian, strings in UTF-16).
def qstring(text):
    raw = text.encode("utf-16-be")
    return struct.pack(">I", len(raw)) + raw


def variant(type_id, payload):
    return struct.pack(">Ib", type_id, 0) + payload


header = struct.pack(">I", 16) + b"LYRABOX-DEFAULTS" + struct.pack(">i", 1)
values = [("equalizer_enabled", variant(1, b"\x01")),
          ("lyricsOffset_song", variant(4, struct.pack(">q", -500))),
          ("equalizer_preamp", variant(6, struct.pack(">d", 1.5))),
          ("selectedTheme", variant(10, qstring("kawaii"))),
          ("playlists", variant(12, struct.pack(">I", 2) + b"[]")),
          ("names", variant(11, struct.pack(">I", 2) + qstring("歌") + qstring(""))),
          ("bands", variant(9, struct.pack(">I", 2) + variant(6, struct.pack(">d", 3.0)) + variant(4, struct.pack(">q", 1)))),
          ("nested", variant(8, struct.pack(">I", 1) + qstring("k") + variant(1, b"\x00")))]
seed("settings", "all-types", header + struct.pack(">I", len(values)) + b"".join(qstring(k) + v for k, v in values))
seed("settings", "empty", header + struct.pack(">I", 0))

extensions = ["mp3", "flac", "m4a", "ogg", "opus", "wav", "aiff", "ape", "wv", "mpc"]
for name in ["tagged.mp3", "tagged.flac", "tagged.m4a", "plain.wav", "two-artists.mp3", "broken-tags.mp3"]:
    index = extensions.index(name.rsplit(".", 1)[1])
    seed("tagreader", name, bytes([index]) + fixture(name))
# A float WAV with a NaN, an infinity and ordinary samples, stereo at 8 kHz.
samples = [0.25, -0.25, float("nan"), 0.5, float("inf"), -0.5] * 64
data = struct.pack("<%df" % len(samples), *samples)
float_wav = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 3, 2, 8000, 64000, 8, 32)
             + b"data" + struct.pack("<I", len(data)) + data)


# Zero bytes between an MP3's ID3v2 tag (if any) and its first frame, as some taggers leave them.
def zeroed_after_tag(content, count=100):
    end = 10 + sum((content[6 + i] & 0x7F) << (7 * (3 - i)) for i in range(4)) if content.startswith(b"ID3") else 0
    return content[:end] + bytes(count) + content[end:]


decoder_seeds = [(name, fixture(name)) for name in ["tagged.mp3", "tagged.flac", "tagged.m4a", "plain.wav",
                                                   "vbr-no-header.mp3", "short-vbr.mp3", "truncated.mp3"]]
decoder_seeds += [("short-vbr-zeroed.mp3", zeroed_after_tag(fixture("short-vbr.mp3"))),
                  ("tagged-zeroed.mp3", zeroed_after_tag(fixture("tagged.mp3")))]
for name, content in decoder_seeds + [("nan.wav", float_wav)]:
    seed("decoderfile", name, content)
    seed("decoderstream", name, content)
    # The announced length (even: the true one) and the size of the pieces the download writes.
    seed("decodergrowing", name, bytes([0, 15]) + content)

# Inputs that once failed a target, replayed at every run: regressions/<target>/<what they hold>.
regressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "regressions")
for target in sorted(os.listdir(regressions)):
    for name in sorted(os.listdir(os.path.join(regressions, target))):
        with open(os.path.join(regressions, target, name), "rb") as regression:
            seed(target, "regression-" + name, regression.read())

# WebDAV: folder listings as rclone, lighttpd and a prefixed server send them; a broken one that
# takes the fallback; a stored server record.
listing = ('<?xml version="1.0" encoding="utf-8"?>\n<D:multistatus xmlns:D="DAV:">'
           '<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:displayname>dav</D:displayname>'
           '<D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status>'
           '</D:propstat></D:response>'
           '<D:response><D:href>/dav/%E4%B8%93%E8%BE%91/</D:href><D:propstat><D:prop><D:resourcetype>'
           '<D:collection/></D:resourcetype></D:prop></D:propstat></D:response>'
           '<D:response><D:href>http://127.0.0.1:8080/dav/01%20%E6%99%B4%E5%A4%A9.flac</D:href><D:propstat>'
           '<D:prop><D:getcontentlength>1048576</D:getcontentlength><D:getcontenttype>audio/flac'
           '</D:getcontenttype><D:getlastmodified>Mon, 14 Dec 2026 01:00:00 GMT</D:getlastmodified>'
           '<D:resourcetype/></D:prop></D:propstat></D:response>'
           '<D:response><D:href>/dav/../etc/passwd.mp3</D:href></D:response></D:multistatus>')
seed("webdavlisting", "rclone", listing)
seed("webdavlisting", "prefixed", listing.replace("D:", "lp1:"))
seed("webdavlisting", "default-namespace", listing.replace("D:", "").replace('xmlns:D="DAV:"', 'xmlns="DAV:"'))
seed("webdavlisting", "broken", listing.replace("</D:multistatus>", "<D:response><D:href>/dav/x.mp3"))
seed("webdavlisting", "entity", '<?xml version="1.0"?><!DOCTYPE d [<!ENTITY e SYSTEM "file:///etc/passwd">]>'
     '<D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/&e;.mp3</D:href></D:response></D:multistatus>')
seed("webdavlisting", "config", json.dumps(
    {"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "家里", "serverURL": "https://nas.invalid:5006",
     "port": 5006, "username": "歌迷", "basePath": "/music", "isEnabled": True, "lastSyncDate": 7.0e8},
    ensure_ascii=False))


# Subsonic replies as Navidrome sends them, and a stored server record.
# Digest challenges as servers send them (several in one value, each algorithm its own).
seed("digestchallenge", "rfc7616", 'Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=SHA-256, '
     'nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS", '
     'Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=MD5, '
     'nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS"')
seed("digestchallenge", "basic-then-digest", 'Basic realm="a", Digest realm="b\\"q", nonce=n, algorithm=MD5-sess, qop=auth')


def subsonic(payload):
    return json.dumps({"subsonic-response": dict({"status": "ok", "version": "1.16.1"}, **payload)},
                      ensure_ascii=False)


subsonic_song = {"id": "a_b", "title": "晴天", "album": "叶惠美", "artist": "周杰伦", "albumId": "al-1",
                 "duration": 269, "track": 3, "coverArt": "mf-a_b", "year": 2003}
seed("subsonic", "ping", subsonic({}))
seed("subsonic", "failed", json.dumps({"subsonic-response": {"status": "failed", "version": "1.16.1",
                                                             "error": {"code": 40, "message": "Wrong password"}}}))
seed("subsonic", "search3", subsonic({"searchResult3": {"song": [subsonic_song, {"id": "c", "title": ""}]}}))
seed("subsonic", "random", subsonic({"randomSongs": {"song": [subsonic_song]}}))
seed("subsonic", "lyrics", subsonic({"lyrics": {"artist": "周杰伦", "title": "晴天", "value": "[00:01.00]故事的小黄花"}}))
seed("subsonic", "lyricslist", subsonic({"lyricsList": {"structuredLyrics": [
    {"synced": True, "lang": "zho", "line": [{"start": 1000, "value": "故事的小黄花"}, {"start": 359999999, "value": "尾"}]},
    {"synced": False, "line": [{"value": "纯文本"}]}]}}))
seed("subsonic", "lyricsoffset", subsonic({"lyricsList": {"structuredLyrics": [
    {"synced": True, "offset": -100, "line": [{"start": 1000, "value": "故事的小黄花"}, {"start": 2500, "value": "从出生那年就飘着"}]}]}}))
seed("subsonic", "config", json.dumps(
    {"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "家里", "serverURL": "https://music.invalid",
     "apiBasePath": "/rest", "username": "歌迷", "isEnabled": True, "lastSyncDate": 7.0e8}, ensure_ascii=False))

# The online catalogue's replies and its play-address replies.
item = {"id": "1", "name": "晴天", "artist": "周杰伦", "album": "叶惠美", "url": "https://a.invalid/1.mp3",
        "platform": "netease"}
seed("onlineapi", "search", json.dumps({"code": 200, "message": "ok", "data": {"keyword": "晴天", "total": 2,
                                                                             "results": [item, dict(item, platform="qq")]}},
                                       ensure_ascii=False))
seed("onlineapi", "aggregate", json.dumps({"code": 200, "data": {"keyword": "晴天", "results": [item]}},
                                          ensure_ascii=False))
seed("onlineapi", "toplists", json.dumps({"code": 200, "data": {"list": [
    {"id": "3778678", "name": "热歌榜", "updateFrequency": "每天更新"}, {"id": "19723756", "name": "飙升榜"}]}},
    ensure_ascii=False))
seed("onlineapi", "toplist", json.dumps({"code": 200, "data": {"source": "netease", "list": [
    {"id": "1", "name": "晴天", "artist": "周杰伦", "types": ["128k", "flac"]}]}}, ensure_ascii=False))
seed("onlineapi", "url-json", json.dumps({"code": 200, "url": "https://a.invalid/1.mp3?sign=x"}))
seed("onlineapi", "url-text", "https://a.invalid/1.mp3\n")
seed("onlineapi", "url-file", "file:///etc/passwd")

# The backend's replies.
announcement = {"id": "a1", "title": "新功能", "content": "内容", "image_url": "https://b.invalid/i.png",
                "priority": 2, "is_active": True, "start_at": "2026-01-01T00:00:00Z",
                "end_at": "2027-01-01T00:00:00.123+08:00", "created_at": "2025-12-31T12:00:00Z",
                "updated_at": "2025-12-31T12:00:00Z"}
version = {"id": "v2", "version": "1.2.0", "build_number": 42, "is_force_update": False,
           "download_url": "https://b.invalid/lyrabox.tar.gz", "release_notes": "修复", "min_supported_version": "1.0.0",
           "is_active": True, "created_at": "2026-01-01T00:00:00Z"}
paging = {"total": 1, "page": 1, "per_page": 20, "pages": 1}
seed("backendrecords", "announcements", json.dumps(dict({"success": True, "announcements": [announcement]}, **paging),
                                                  ensure_ascii=False))
seed("backendrecords", "update-check", json.dumps({"success": True, "has_update": True, "is_force_update": False,
                                                  "current_version": "1.0.0", "latest_version": version,
                                                  "message": "有新版本"}, ensure_ascii=False))
seed("backendrecords", "update-history", json.dumps(dict({"success": True, "versions": [version]}, **paging),
                                                   ensure_ascii=False))
seed("backendrecords", "action", json.dumps({"success": True, "message": "ok",
                                            "postponed_until": "2026-12-15T00:00:00Z"}))

# Pictures: the first byte is the side asked for.
png_1x1 = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415408d763f8cfc0"
                        "000003010100c9fe92ef0000000049454e44ae426082")
gif_1x1 = bytes.fromhex("47494638396101000100800000000000ffffff2c00000000010001000002024401003b")
bmp_2x1 = (b"BM" + struct.pack("<IHHI", 62, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, 8, 0, 0, 0, 0)
           + bytes([0, 0, 255, 0, 255, 0, 0, 0]))
for name, picture in [("png", png_1x1), ("gif", gif_1x1), ("bmp", bmp_2x1)]:
    seed("pictures", name, bytes([48]) + picture)
seed("pictures", "not-a-picture", bytes([1]) + b"<html>login</html>")


# Tag items of a streamed file: key byte, flags (1 text, 2 bytes, 4 common), big-endian length, value.
def tag_item(key, flags, value):
    raw = value.encode("utf-8") if isinstance(value, str) else value
    return bytes([key, flags]) + struct.pack(">H", len(raw)) + raw


def flac_picture(data):
    mime = b"image/png"
    return (struct.pack(">II", 3, len(mime)) + mime + struct.pack(">I", 0) + struct.pack(">IIIII", 1, 1, 24, 0, len(data))
            + data)


seed("streamtags", "id3", bytes([60]) + tag_item(0, 5, "晴天") + tag_item(1, 5, "周杰伦") + tag_item(3, 6, png_1x1)
     + tag_item(4, 1, "[00:01.00]故事的小黄花"))
seed("streamtags", "xiph-picture-block", bytes([30]) + tag_item(6, 1, "稻香") + tag_item(9, 3, flac_picture(png_1x1)))
seed("streamtags", "picture-block", flac_picture(png_1x1))

# Decoding from a growing file: the first byte's parity says whether the announced length is right.
for name in ["tagged.flac", "plain.wav", "truncated.mp3"]:
    seed("decodergrowing", name, bytes([0]) + fixture(name))
    seed("decodergrowing", name + "-wrong-length", bytes([7]) + fixture(name))

# The stored values the services read at start, as a settings file.
snapshot_bytes = json.dumps(snapshot, ensure_ascii=False).encode("utf-8")
pending = json.dumps([{"id": "e1", "action": "play_song", "timestamp": "2026-12-14T01:00:00Z",
                       "details": {"song_id": "1"}}]).encode("utf-8")
webdav_config = {"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "家里", "serverURL": "https://nas.invalid",
                 "username": "歌迷", "basePath": "/music", "isEnabled": True}
webdav_song = dict(song, id="webdav_6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B_/music/a.flac",
                   assetURL="https://nas.invalid/music/a.flac")
stored = [("equalizer_enabled", variant(1, b"\x01")),
          ("equalizer_preset", variant(10, qstring("rock"))),
          ("equalizer_bands", variant(9, struct.pack(">I", 10) + b"".join(variant(6, struct.pack(">d", g))
                                                                       for g in [3, 2, 1, 0, -1, -1, 0, 1, 2, 3]))),
          ("equalizer_preamp", variant(6, struct.pack(">d", -2.5))),
          ("lyricsOffset_0123456789ABCDEF", variant(4, struct.pack(">q", -500))),
          ("lastPlaybackState", variant(12, struct.pack(">I", len(snapshot_bytes)) + snapshot_bytes)),
          ("pending_logs", variant(12, struct.pack(">I", len(pending)) + pending)),
          ("read_announcements", variant(11, struct.pack(">I", 1) + qstring("a1"))),
          ("postponed_announcements", variant(8, struct.pack(">I", 1) + qstring("a2")
                                              + variant(6, struct.pack(">d", 8.0e8)))),
          ("webdav_configs", variant(12, struct.pack(">I", len(json.dumps([webdav_config]).encode()))
                                     + json.dumps([webdav_config]).encode())),
          ("webdav_songs", variant(12, struct.pack(">I", len(json.dumps([webdav_song], ensure_ascii=False).encode()))
                                   + json.dumps([webdav_song], ensure_ascii=False).encode()))]
seed("storedvalues", "all", header + struct.pack(">I", len(stored)) + b"".join(qstring(k) + v for k, v in stored))
seed("storedvalues", "empty", header + struct.pack(">I", 0))

# The music folder's index: magic "LYMI", format 1, the folder, then one entry per file.
def optional_text(text):
    return struct.pack(">I", 0xFFFFFFFF) if text is None else qstring(text)


entry = (qstring("歌手/夜航.mp3") + struct.pack(">qqQ", 4096, 1700000000000, 42)
         + optional_text("夜航") + optional_text("歌手") + optional_text("") + optional_text(None)
         + struct.pack(">QQdqiq", 7, 8, 215.5, 3, 2020, 1700000000000))
seed("musicfolderindex", "one", struct.pack(">II", 0x4C594D49, 1) + qstring("/music") + struct.pack(">I", 1) + entry)
seed("musicfolderindex", "other-folder", struct.pack(">II", 0x4C594D49, 1) + qstring("/elsewhere") + struct.pack(">I", 0))
