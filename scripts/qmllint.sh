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

# The two files that rebuild the whole window's content keep Qt's own Loader and so cannot take
# `pragma ComponentBehavior: Bound` under Qt 6.4, whose Loader refuses a bound component (6.5
# accepts it). BoundLoader, which stands in for it elsewhere, cannot do what the Loader does before
# it deletes an item: switch off the bindings of everything inside, so that none of them runs on
# a neighbour already deleted. Without the pragma qmllint cannot check the names used inside
# these files' components; every other check still applies to them.
unbound=(src/qml/views/root/ContentView.qml src/qml/views/root/ThemedRootView.qml)
mapfile -t files < <(find src/qml -name '*.qml' | sort | grep -vxF -f <(printf '%s\n' "${unbound[@]}"))
qmllint=/usr/lib/qt6/bin/qmllint
status=0
"$qmllint" -I "$build/src" "${files[@]}" || status=1
"$qmllint" -I "$build/src" --unqualified disable "${unbound[@]}" || status=1
exit "$status"
