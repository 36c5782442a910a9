#!/usr/bin/env bash
# Installs the build under /usr into a scratch DESTDIR, as a package would, and checks what a
# desktop needs of it: the menu entry and the AppStream description pass the desktop's own
# validators, the entry's command and icon are installed, the icon comes in the hicolor sizes,
# and the executable loads its core library from the installed copy, beside which lies the decoding
# library the core opens when the first song plays.
# Usage: check-install.sh BUILD_DIR APP_ID
set -euo pipefail
build="$1"
app_id="$2"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"

desktop="$usr/share/applications/$app_id.desktop"
[ -f "$desktop" ] || fail "no desktop entry share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" || fail "the AppStream file does not validate"

command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$usr/bin/$command" ] || fail "the entry starts '$command', which is not installed in bin/"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "the entry's icon is not named $app_id"

icons="$usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png="$icons/${size}x${size}/apps/$app_id.png"
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "no ${size}x$size PNG icon"
done

# Run from its installed place, the program must find the installed core library and no other.
core="$(ldd "$usr/bin/$command" | sed -n 's/^\s*liblyrabox_core\.so => \(\S*\).*/\1/p')"
case "$(realpath -m "$core")" in
  "$usr"/lib/*) ;;
  *) fail "the installed executable loads its core library from '$core'" ;;
esac
# The core opens the decoding library from its own folder when the first song plays.
decoding="$(dirname "$(realpath -m "$core")")/liblyrabox_decoding.so"
[ -f "$decoding" ] || fail "no decoding library beside the installed core library"
if ldd "$decoding" | grep -q "not found"; then fail "the decoding library misses a library it links"; fi
echo "install: $(find "$dest" -type f | wc -l) files installed and checked"
