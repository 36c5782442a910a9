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
for name in ["tagged.mp3", "tagged.flac", "tagged.m4a", "plain.wav", "vbr-no-header.mp3", "truncated.mp3"]:
    seed("decoderfile", name, fixture(name))
    seed("decoderstream", name, fixture(name))
