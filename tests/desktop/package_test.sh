#!/bin/sh
# Makes the Debian package from the build's own binaries, checks it with
# lintian, unpacks it into a throwaway root and runs both commands from
# there: quillory-cli lists a backup in no standard place, and the window
# starts and stays up. Needs an X display (ctest runs under xvfb-run).
#   package_test.sh BUILD_DIR
set -eu
build=$1

for tool in cpack lintian dpkg-deb dpkg-shlibdeps appstreamcli xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-package.XXXXXX")
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$work"/out/quillory_*.deb)

echo "--- lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "--- contents"
dpkg-deb --contents "$deb" >"$work/contents"
for path in ./opt/quillory/bin/quillory ./opt/quillory/bin/quillory-cli ./opt/quillory/option.cfg \
            ./opt/quillory/Themes/default.zip \
            ./usr/share/applications/com.veltrano.Quillory.desktop \
            ./usr/share/metainfo/com.veltrano.Quillory.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/com.veltrano.Quillory.png \
            ./usr/share/icons/hicolor/256x256/apps/com.veltrano.Quillory.png \
            ./usr/share/icons/hicolor/scalable/apps/com.veltrano.Quillory.svg \
            ./usr/share/man/man1/quillory.1.gz ./usr/share/man/man1/quillory-cli.1.gz \
            "./usr/bin/quillory -> /opt/quillory/bin/quillory" \
            "./usr/bin/quillory-cli -> /opt/quillory/bin/quillory-cli"; do
  grep -qF " $path" "$work/contents" || fail "the package lacks $path"
done
if grep -q "make-sample-backup\|make-corrupt-backups\|/opt/quillory/share" "$work/contents"; then
  fail "the package holds files it should not"
fi
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for dep in libc6 libwx fonts-liberation2 fonts-noto-cjk fonts-noto-color-emoji; do
  echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep"
done

root="$work/root"
dpkg -x "$deb" "$root"
# The installed desktop entry, metainfo and icons agree with each other.
appstreamcli validate-tree --no-net "$root" || fail "the installed desktop files do not validate"
# The package's links point at /opt/quillory, which is inside the throwaway
# root here; links of the same kind to the unpacked commands stand in for
# them, so that the program still has to find its files through a link
# (without them it stops at start-up).
mkdir "$work/links"
for command in quillory quillory-cli; do
  ln -s "$root$(readlink "$root/usr/bin/$command")" "$work/links/$command"
done
cli="$work/links/quillory-cli"
program="$work/links/quillory"

echo "--- quillory-cli list"
backups="$work/some where/else"
"$build/stage/bin/make-sample-backup" "$backups/00008030-00AB12CD34EF5678" --ios 17 --scale small >/dev/null
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
QUILLORY_BACKUP_PATH="$backups" "$cli" list >"$work/list.json" || fail "quillory-cli list failed"
cat "$work/list.json"
# Nothing else is in reach (the home folder is a throwaway one), so any
# entry is the backup made above.
grep -q '"serial"' "$work/list.json" || fail "quillory-cli did not list the backup"

echo "--- quillory start-up"
QUILLORY_BACKUP_PATH="$backups" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
shown=
for _ in 1 2 3 4 5 6 7 8 9 10; do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log"; fail "quillory ended at start-up"; }
  xwininfo -root -tree | grep -q '"Veltrano Quillory"' && shown=yes
done
[ -n "$shown" ] || { xwininfo -root -tree; fail "quillory showed no window"; }
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "the packaged program started and showed its window"
