#!/usr/bin/env bash
# Lints every QML file of the application with qmllint against the module of a build (its
# qmldir and type information), with the settings of src/qml/.qmllint.ini. Usage:
# scripts/qmllint.sh [BUILD_DIR]; fails on any warning.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cd "$root/src/qml"
mapfile -t files < <(find . -name '*.qml' | sort)
/usr/lib/qt6/bin/qmllint -I "$build/src" "${files[@]}"
