#!/usr/bin/env bash
# The English translation files (translations/<name>_en.ts, folders per name in translations/areas).
#   scripts/translations.sh update [NAME...]   gathers the texts of the code into the files (new texts
#                                              come in unfinished, texts no longer in the code go out)
#   scripts/translations.sh check              fails when a text of the code has no finished English
#                                              translation, or a folder belongs to no file
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${KETRA_LUPDATE:-}
if [ -z "$lupdate" ]; then
    for candidate in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)" "$(command -v lupdate || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then lupdate=$candidate; break; fi
    done
fi
if [ -z "$lupdate" ]; then
    echo "translations: lupdate not found (Debian package qt6-l10n-tools)" >&2
    exit 2
fi

areas() { grep -v '^\s*#' translations/areas | grep -v '^\s*$'; }

run_lupdate() { # ts-file folder...
    local ts=$1
    shift
    "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h \
        -source-language ru_RU -target-language en_US \
        -tr-function-alias translate+=trText,QT_TRANSLATE_NOOP+=KETRA_TRANSLATE_NOOP \
        "$@" -ts "$ts" 2> >(grep -v "Ignoring definition of undeclared qualified class" >&2)
}

case "${1:-}" in
update)
    shift
    while read -r name folders; do
        if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
        # shellcheck disable=SC2086
        run_lupdate "translations/${name}_en.ts" $folders
        echo "translations/${name}_en.ts"
    done < <(areas)
    ;;
check)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    status=0
    covered=$(areas | awk '{for (i = 2; i <= NF; ++i) print $i}')
    while read -r dir; do
        top=$(echo "$dir" | cut -d/ -f1-2)
        if ! grep -qx "$top" <<<"$covered"; then
            echo "translations: $top belongs to no line of translations/areas" >&2
            status=1
        fi
    done < <(find src -name '*.cpp' -o -name '*.h' | xargs -n1 dirname | sort -u)
    while read -r name folders; do
        ts="translations/${name}_en.ts"
        copy="$work/${name}_en.ts"
        if [ -f "$ts" ]; then cp "$ts" "$copy"; fi
        # shellcheck disable=SC2086
        run_lupdate "$copy" $folders
        python3 - "$copy" "$ts" <<'PY' || status=1
import sys
import xml.etree.ElementTree as ET
path, shown = sys.argv[1], sys.argv[2]
missing = []
for context in ET.parse(path).getroot().iter("context"):
    cname = context.findtext("name")
    for message in context.iter("message"):
        tr = message.find("translation")
        kind = tr.get("type") if tr is not None else "unfinished"
        if kind in ("vanished", "obsolete"):
            continue
        forms = tr.findall("numerusform") if tr is not None else []
        text = "".join(f.text or "" for f in forms) if forms else (tr.text or "" if tr is not None else "")
        if kind == "unfinished" or not text.strip():
            missing.append(f"{cname}: {message.findtext('source')}")
for m in missing:
    print(f"{shown}: no English for  {m}", file=sys.stderr)
if missing:
    print(f"{shown}: {len(missing)} text(s) without a finished English translation "
          f"(scripts/translations.sh update, then translate them)", file=sys.stderr)
    sys.exit(1)
PY
    done < <(areas)
    exit $status
    ;;
*)
    echo "usage: scripts/translations.sh update [NAME...] | check" >&2
    exit 2
    ;;
esac
