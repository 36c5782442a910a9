"""Writes real tags into the fixtures made by make-audio-fixtures.sh.

Usage: tag-audio-fixtures.py OUT_DIR COVER_JPEG COVER_PNG
"""
import shutil
import struct
import sys

from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, ID3, SYLT, TALB, TIT2, TPE1, TRCK, USLT
from mutagen.id3 import delete as delete_id3
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis

out, cover_jpeg_path, cover_png_path = sys.argv[1:4]
cover_jpeg = open(cover_jpeg_path, "rb").read()
cover_png = open(cover_png_path, "rb").read()
lyrics = "[00:00.50]第一行歌词\n[00:01.00]Second line"

tags = ID3()
tags.add(TIT2(encoding=3, text="夜航 Night Drive"))
tags.add(TPE1(encoding=3, text="测试歌手"))
tags.add(TALB(encoding=3, text="测试专辑"))
tags.add(TRCK(encoding=3, text="3/12"))
tags.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="cover", data=cover_jpeg))
tags.add(USLT(encoding=3, lang="zho", desc="", text=lyrics))
tags.save(f"{out}/tagged.mp3", v2_version=4)

# A full ID3v2 tag plus the ID3v1 copy many taggers add: 30 Latin-1 bytes per field, so the
# Chinese texts arrive there as "?" and the long title cut short.
shutil.copy(f"{out}/untagged.mp3", f"{out}/id3v2-and-id3v1.mp3")
both = ID3()
both.add(TIT2(encoding=3, text="晚风 Evening Breeze, a title longer than thirty bytes"))
both.add(TPE1(encoding=3, text="夜行者"))
both.add(TALB(encoding=3, text="城市之光"))
both.save(f"{out}/id3v2-and-id3v1.mp3", v1=2, v2_version=4)

# Two artists in one ID3v2.4 frame, as modern taggers write them.
shutil.copy(f"{out}/untagged.mp3", f"{out}/two-artists.mp3")
duet = ID3()
duet.add(TIT2(encoding=3, text="合唱 Duet"))
duet.add(TPE1(encoding=3, text=["歌手甲", "Singer B"]))
duet.save(f"{out}/two-artists.mp3", v2_version=4)

# Only an ID3v1 block, as old rips have.
shutil.copy(f"{out}/untagged.mp3", f"{out}/id3v1-only.mp3")
old_rip = ID3()
old_rip.add(TIT2(encoding=3, text="Old Tape Song"))
old_rip.add(TPE1(encoding=3, text="Cassette Band"))
old_rip.add(TALB(encoding=3, text="Side A"))
old_rip.save(f"{out}/id3v1-only.mp3", v1=2, v2_version=4)
delete_id3(f"{out}/id3v1-only.mp3", delete_v1=False, delete_v2=True)

# Tags in the wrong encoding, as old Chinese files carry them: GBK bytes declared as Latin-1.
wrong = ID3()
wrong.add(TIT2(encoding=0, text="你好".encode("gbk").decode("latin-1")))
wrong.add(TPE1(encoding=0, text="\u00e9\u00ff"))
wrong.save(f"{out}/wrong-encoding.mp3", v2_version=3)
with open(f"{out}/untagged.mp3", "rb") as source:
    audio = source.read()
with open(f"{out}/wrong-encoding.mp3", "ab") as target:
    target.write(audio)

flac = FLAC(f"{out}/tagged.flac")
flac["TITLE"] = "春日 Spring"
flac["ARTIST"] = "弦乐组"
flac["ALBUM"] = "四季"
flac["TRACKNUMBER"] = "5"
flac["LYRICS"] = lyrics
picture = Picture()
picture.type = 3
picture.mime = "image/png"
picture.width = picture.height = 16
picture.depth = 24
picture.data = cover_png
flac.add_picture(picture)
flac.save()

# Two artists as Vorbis comments keep them: one ARTIST field each.
for path, kind in (("two-artists.ogg", OggVorbis), ("two-artists.opus", OggOpus), ("two-artists.flac", FLAC)):
    comments = kind(f"{out}/{path}")
    comments.delete()
    comments["TITLE"] = "合唱 Duet"
    comments["ARTIST"] = ["歌手甲", "Singer B"]
    comments.save()

mp4 = MP4(f"{out}/tagged.m4a")
mp4["\xa9nam"] = "海风 Sea Breeze"
mp4["\xa9ART"] = "电子乐手"
mp4["\xa9alb"] = "海岸"
mp4["trkn"] = [(7, 10)]
mp4["covr"] = [MP4Cover(cover_png, imageformat=MP4Cover.FORMAT_PNG)]
mp4["\xa9lyr"] = lyrics
mp4.save()

# An ID3v2 tag whose header promises far more bytes than it holds and whose one frame is garbage,
# in front of real audio.
def syncsafe(value):
    return bytes(((value >> shift) & 0x7F) for shift in (21, 14, 7, 0))

garbage_frame = b"TIT2" + struct.pack(">I", 0x7FFFFFF0) + b"\x00\x00" + b"\x01\xff\xfe\x00"
header = b"ID3" + bytes([3, 0, 0]) + syncsafe(600)
with open(f"{out}/broken-tags.mp3", "wb") as target:
    target.write(header + garbage_frame + audio)

# Synchronised lyrics only (SYLT, times in milliseconds), as some taggers write them instead of USLT.
shutil.copy(f"{out}/untagged.mp3", f"{out}/synced-lyrics.mp3")
synced = ID3()
synced.add(TIT2(encoding=3, text="同步 Synced"))
synced.add(SYLT(encoding=3, lang="zho", format=2, type=1, desc="",
                text=[("第一句", 500), ("Second line", 61250)]))
synced.save(f"{out}/synced-lyrics.mp3", v2_version=4)
