#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs Debian's and the desktop's own checkers on what we ship.
# Usage: check-package.sh CHECK SOURCE-DIR BUILD-DIR VERSION
#   lintian   builds the Debian package with cpack and runs lintian on it
#   compose   installs into a staging tree and builds a software catalog from it
#   reuse     checks that every file in the source tree states its licence
#   versions  checks that the metainfo's newest release and the changelog name VERSION
set -uo pipefail
check=$1
source_dir=$2
build_dir=$3
version=$4

fail() { echo "FAIL ($check): $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2); run scripts/install-deps.sh"; }

work=$(mktemp -d "$build_dir/check-$check.XXXXXX") || fail "no scratch directory in $build_dir"
trap 'rm -rf "$work"' EXIT

case $check in
lintian)
    need cpack cmake
    need lintian lintian
    cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
    deb=$(ls "$work"/kalvira_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || fail "cpack made no kalvira_*.deb"
    contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
        grep -qx "./usr/share/icons/hicolor/$size/apps/lt.kalvira.Kalvira.png" <<<"$contents" \
            || fail "the package lacks the $size icon"
    done
    grep -qx ./usr/share/icons/hicolor/scalable/apps/lt.kalvira.Kalvira.svg <<<"$contents" \
        || fail "the package lacks the scalable icon"
    grep -Eqx '\./usr/lib/(.+/)?kalvira/modules/libkalvira-encoders\.so' <<<"$contents" \
        || fail "the package lacks the encoders' module"
    # The program as unpacked finds its encoders where the package put them.
    dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack $(basename "$deb")"
    env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/kalvira" --text Labas --interval 1 \
        --record "$work/run.gif" >"$work/record.log" 2>&1 && [ -s "$work/run.gif" ] \
        || { cat "$work/record.log" >&2; fail "the packaged program could not record a GIF"; }
    # Info and pedantic tags are shown for whoever reads the log; only errors and warnings fail.
    lintian --info --display-info --pedantic --fail-on error,warning "$deb" \
        || fail "lintian reports errors or warnings on $(basename "$deb")"
    ;;
compose)
    need appstreamcli appstream
    appstreamcli compose --help >/dev/null 2>&1 \
        || fail "appstreamcli compose is missing (Debian package appstream-compose); run scripts/install-deps.sh"
    DESTDIR="$work/root" cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1 \
        || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
    (cd "$work" && appstreamcli compose --no-net --origin=kalvira --result-root="$work/out" \
        --print-report=full "$work/root") >"$work/compose.log" 2>&1
    status=$?
    cat "$work/compose.log"
    [ $status -eq 0 ] || fail "appstreamcli compose failed"
    # The report marks each hint with its severity; colour codes come first when it has them.
    sed 's/\x1b\[[0-9;]*m//g' "$work/compose.log" | grep -Eq '^ *[EW]: ' \
        && fail "appstreamcli compose reports errors or warnings"
    zcat "$work/out/usr/share/swcatalog/xml/kalvira.xml.gz" | grep -q '<id>lt.kalvira.Kalvira</id>' \
        || fail "the catalog does not list lt.kalvira.Kalvira"
    for size in 64x64 128x128; do
        [ -f "$work/out/usr/share/swcatalog/icons/kalvira/$size/lt.kalvira.Kalvira.png" ] \
            || fail "the catalog has no $size icon"
    done
    ;;
reuse)
    need reuse reuse
    reuse --root "$source_dir" lint || fail "reuse lint: some files do not state their licence"
    ;;
versions)
    metainfo=$source_dir/resources/desktop/lt.kalvira.Kalvira.metainfo.xml
    release=$(grep -o -m1 '<release [^>]*version="[^"]*"' "$metainfo" | sed 's/.*version="//; s/"$//')
    [ "$release" = "$version" ] \
        || fail "the metainfo's newest release is '$release', the project's version $version"
    entry=$(sed -n '1s/^kalvira (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog")
    [ "$entry" = "$version" ] \
        || fail "packaging/changelog's newest entry is '$entry', the project's version $version"
    ;;
*)
    fail "unknown check"
    ;;
esac
echo "ok ($check)"
