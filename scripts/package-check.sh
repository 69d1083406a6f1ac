#!/usr/bin/env bash
# Checks a built package as a lab would use it: unpacks it into a scratch root (dpkg -x), runs the
# installed ketra-cli as an ordinary user with a scratch home, and checks that the user's workspace
# appears in that home, the demo analysis succeeds and nothing is written under the installation.
# Usage: scripts/package-check.sh KETRA.deb
set -euo pipefail
deb="$(realpath "$1")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
root="$scratch/root"
home="$scratch/home"
mkdir -p "$root" "$home"
dpkg -x "$deb" "$root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for f in usr/bin/ketra usr/bin/ketra-cli \
         "usr/lib/$multiarch/ketra/Repvant.so" "usr/lib/$multiarch/ketra/Tunvik.so" \
         "usr/lib/$multiarch/ketra/Edvira.so" "usr/lib/$multiarch/ketra/Tavrin.so" \
         "usr/lib/$multiarch/ketra/libketra_core.so" "usr/lib/$multiarch/ketra/libketra_ui.so" \
         "usr/lib/$multiarch/libDravix.so.1" usr/include/dravix.h "usr/lib/$multiarch/pkgconfig/dravix.pc" \
         usr/share/ketra/Base_Pr/SetKetra.nst usr/share/applications/org.ketra.Ketra.desktop \
         usr/share/metainfo/org.ketra.Ketra.metainfo.xml usr/share/icons/hicolor/scalable/apps/ketra.svg \
         usr/share/icons/hicolor/48x48/apps/ketra.png usr/share/man/man1/ketra.1.gz \
         usr/share/man/man1/ketra-cli.1.gz usr/share/bash-completion/completions/ketra-cli; do
    [ -e "$root/$f" ] || { echo "package-check: the package lacks /$f" >&2; exit 1; }
done
# The English interface: one compiled translation for each translation file of the sources.
for ts in "$(dirname "$0")"/../translations/*_en.ts; do
    qm="usr/share/ketra/translations/$(basename "${ts%.ts}").qm"
    [ -s "$root/$qm" ] || { echo "package-check: the package lacks /$qm" >&2; exit 1; }
done
# What the binaries load but cannot name: Qt's Russian texts for its own dialogs among them.
depends=$(dpkg-deb -f "$deb" Depends)
for p in qt6-qpa-plugins libqt6sql6-sqlite qt6-translations-l10n; do
    case ", $depends," in
        *", $p"[\ ,]*) ;;
        *) echo "package-check: the package does not depend on $p (Depends: $depends)" >&2; exit 1 ;;
    esac
done
chown -R nobody "$home" 2>/dev/null || true
listing_before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

# An ordinary user (nobody) when we are root; ourselves otherwise.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run() {
    "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@"
}
version=$(run "$root/usr/bin/ketra-cli" --version)
echo "package-check: $version"
cd "$home"
if ! run "$root/usr/bin/ketra-cli" demo --speed 1000 > "$scratch/demo.log" 2>&1; then
    cat "$scratch/demo.log" >&2
    echo "package-check: the installed ketra-cli demo failed" >&2
    exit 1
fi
[ -f "$home/.local/share/ketra/Base_Pr/SetKetra.nst" ] || {
    echo "package-check: no workspace under the user's home after the demo" >&2; exit 1; }
listing_after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
if [ "$listing_before" != "$listing_after" ]; then
    diff <(echo "$listing_before") <(echo "$listing_after") >&2 || true
    echo "package-check: the program wrote under its installation" >&2
    exit 1
fi
echo "package-check: ok ($(basename "$deb"))"
