#!/usr/bin/env bash
# Checks the built Debian package, unpacked into a temporary root with dpkg-deb -x.
#
#   tests/package/check_package.sh CHECK 'PACKAGE_GLOB'
#     desktop_entry     the desktop entry passes desktop-file-validate
#     metainfo          the AppStream metadata passes appstreamcli validate (no network)
#     unpacked_program  the program, started headless as the entry starts it (Exec= in Path=),
#                       finds its icon; started elsewhere it says that it has none
#     launcher          /usr/bin/tessary-analyzer, started from another folder, starts the
#                       program in its own folder, where it finds its icon
#     recommends        the package recommends the faces for Arial and for CJK words
#   tests/package/check_package.sh links 'PACKAGE_GLOB' HOMEPAGE SCREENSHOT_URL
#     links             the homepage and the screenshot appear exactly where they were
#                       configured (empty: nowhere), and nothing names a placeholder domain
set -euo pipefail
check=$1
shopt -s nullglob
packages=($2)
[[ ${#packages[@]} -eq 1 ]] || { echo "expected one package matching $2, found ${#packages[@]}" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/tessary_package.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${packages[0]}" "$root"
entry=$root/usr/share/applications/tessary_analyzer.desktop
metainfo=$root/usr/share/metainfo/org.tessary.TessaryAnalyzer.metainfo.xml
for file in "$entry" "$metainfo" "$root/usr/share/icons/hicolor/256x256/apps/tessary_analyzer.png"; do
    [[ -f $file ]] || { echo "missing from the package: ${file#"$root"}" >&2; exit 1; }
done

# Starts the program ($2, default the entry's Exec=) in folder $1 for two seconds, headless;
# prints what it wrote to stderr. It must still be running then: anything else is a crash or a
# failed start.
run_for_two_seconds() {
    local status=0 program=${2:-$root$exec}
    (cd "$1" && QT_QPA_PLATFORM=offscreen timeout 2 "$program" 2>&1 >/dev/null) || status=$?
    [[ $status -eq 124 ]] || { echo "the program ended with status $status" >&2; return 1; }
}

case $check in
    desktop_entry)
        desktop-file-validate "$entry"
        ;;
    metainfo)
        appstreamcli validate --no-net "$metainfo"
        grep -q "<release version=\"$(dpkg-deb -f "${packages[0]}" Version)\"" "$metainfo" ||
            { echo "the metadata does not name the package's version" >&2; exit 1; }
        ;;
    unpacked_program)
        exec=$(sed -n 's/^Exec=//p' "$entry")
        path=$(sed -n 's/^Path=//p' "$entry")
        echo "Exec=$exec Path=$path"
        [[ -x $root$exec && -d $root$path ]] || { echo "Exec= or Path= is not in the package" >&2; exit 1; }
        missing_icon='cannot load the icon'
        from_entry=$(run_for_two_seconds "$root$path")
        if grep -q "$missing_icon" <<<"$from_entry"; then
            echo "started in Path=, the program did not find its icon: $from_entry" >&2
            exit 1
        fi
        # The same check fails where the icon is not: it can tell the two apart.
        elsewhere=$(run_for_two_seconds "$root")
        grep -q "$missing_icon" <<<"$elsewhere" ||
            { echo "started outside Path=, the program did not report a missing icon" >&2; exit 1; }
        echo "the program finds its icon in Path=, and reports it missing elsewhere"
        ;;
    launcher)
        launcher=$root/usr/bin/tessary-analyzer
        [[ -x $launcher ]] || { echo "missing from the package: /usr/bin/tessary-analyzer" >&2; exit 1; }
        # From a folder that holds no Resources/, as a shell's folder would.
        from_elsewhere=$(run_for_two_seconds "$root/usr/share" "$launcher")
        if grep -q 'cannot load the icon' <<<"$from_elsewhere"; then
            echo "started through the launcher, the program did not find its icon: $from_elsewhere" >&2
            exit 1
        fi
        echo "the launcher starts the program in its own folder, where it finds its icon"
        ;;
    recommends)
        recommends=$(dpkg-deb -f "${packages[0]}" Recommends)
        echo "Recommends: $recommends"
        for face in fonts-liberation2 fonts-noto-cjk; do
            grep -qw -- "$face" <<<"$recommends" || { echo "the package does not recommend $face" >&2; exit 1; }
        done
        ;;
    links)
        homepage=$3
        screenshot=$4
        fields=$(dpkg-deb -f "${packages[0]}")
        echo "$fields"
        if grep -inE 'example\.(org|com|net)' - "$metainfo" "$entry" <<<"$fields"; then
            echo "the package names a placeholder domain (a build folder configured earlier may" \
                 "still cache one: cmake -U TESSARY_HOMEPAGE -U TESSARY_SCREENSHOT_URL" \
                 "-U TESSARY_MAINTAINER BUILD_DIR)" >&2
            exit 1
        fi
        [[ -n $(dpkg-deb -f "${packages[0]}" Maintainer) ]] || { echo "no Maintainer field" >&2; exit 1; }
        [[ $(dpkg-deb -f "${packages[0]}" Homepage) == "$homepage" ]] ||
            { echo "the Homepage field is not '$homepage'" >&2; exit 1; }
        # Present exactly when configured, and never empty.
        expect_element() {
            local found=0
            grep -q "<$1[ >]" "$metainfo" && found=1
            [[ $found -eq $([[ -n $2 ]] && echo 1 || echo 0) ]] ||
                { echo "the metadata's <$1> does not follow the configured '$2'" >&2; return 1; }
        }
        expect_element url "$homepage"
        expect_element screenshots "$screenshot"
        echo "homepage '${homepage}' and screenshot '${screenshot}' appear as configured"
        ;;
    *)
        echo "unknown check: $check" >&2
        exit 2
        ;;
esac
