#!/usr/bin/env bash
# Lints every QML file of the application with qmllint against the module of a configured build
# (its qmldir, its type information and its copies of the QML files, through which the linted
# files see each other), with the settings of src/qml/.qmllint.ini. Makes only what the lint
# reads: the moc pass and the copies, no compile. Usage: scripts/qmllint.sh [BUILD_DIR]. Fails on
# any warning; each names its file, line and column (src/qml/views/x.qml:12:5) above the line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$build" --target lyrabox_core_qmltyperegistration lyrabox_core_tooling >/dev/null
cd "$root"

# Files that cannot yet take `pragma ComponentBehavior: Bound`: each has a Loader with an inline
# component, and Qt 6.4's Loader makes its item in a context of its own, which a bound component
# refuses at run time ("Cannot instantiate bound component outside its creation context"; Qt 6.5
# lets a Loader use a bound component's own context). Without the pragma, qmllint cannot check
# the names used inside their components, so for these files alone unqualified access is not
# checked; every other check still applies to them.
unbound=(
  src/qml/views/library/ArtistDetailView.qml
  src/qml/views/library/LibraryView.qml
  src/qml/views/library/SongRow.qml
  src/qml/views/library/SongsContentView.qml
  src/qml/views/nowplaying/CoverPage.qml
  src/qml/views/root/ContentView.qml
  src/qml/views/root/ThemedRootView.qml
  src/qml/views/search/LocalSearchContent.qml
  src/qml/views/search/OnlineSearchContent.qml
  src/qml/views/search/SearchView.qml
  src/qml/views/webdav/NavidromeView.qml
  src/qml/views/webdav/ServerFormSheet.qml
  src/qml/views/webdav/WebDAVConfigView.qml
  src/qml/views/webdav/WebDAVView.qml
)
mapfile -t files < <(find src/qml -name '*.qml' | sort | grep -vxF -f <(printf '%s\n' "${unbound[@]}"))
qmllint=/usr/lib/qt6/bin/qmllint
status=0
"$qmllint" -I "$build/src" "${files[@]}" || status=1
"$qmllint" -I "$build/src" --unqualified disable "${unbound[@]}" || status=1
exit "$status"
