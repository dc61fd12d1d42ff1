#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed files
# with the desktop's validators.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/korvanta \
    share/applications/org.korvanta.korvanta.desktop \
    share/icons/hicolor/scalable/apps/org.korvanta.korvanta.svg \
    share/metainfo/org.korvanta.korvanta.metainfo.xml; do
    if [ ! -f "$prefix/$f" ]; then
        echo "not installed: $f"
        exit 1
    fi
done
test -x "$prefix/bin/korvanta"
desktop-file-validate "$prefix/share/applications/org.korvanta.korvanta.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.korvanta.korvanta.metainfo.xml"
echo "installed files:"
(cd "$prefix" && find . -type f | sort)
