#!/usr/bin/env bash
# Creates (first run) or refreshes the workspace: the program directory with its Base_Pr.
# A refresh adds what the shipped skeleton has and the workspace lacks; it never overwrites the
# user's protocols, methods or settings. Built plug-ins are always replaced by the fresh build.
# Usage: scripts/workspace.sh WORKSPACE_DIR BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ws="$1"
build="$2"
mkdir -p "$ws"
# The program finds its files whatever the letter case: a current protocol the user already has under
# another spelling (processing writes "Current.DOC") must not get a shipped twin beside it.
own_current=""
if [ -d "$ws/Base_Pr/Base" ]; then
    own_current=$(find "$ws/Base_Pr/Base" -maxdepth 1 -iname current.doc ! -name current.doc -print -quit)
fi
had_current=no
if [ -e "$ws/Base_Pr/Base/current.doc" ]; then had_current=yes; fi
# Copy the skeleton without replacing anything that is already there.
cp -rn "$root/data/Base_Pr" "$ws/" 2>/dev/null || cp -r --update=none "$root/data/Base_Pr" "$ws/"
if [ -n "$own_current" ] && [ "$had_current" = no ]; then
    rm -f "$ws/Base_Pr/Base/current.doc"
fi
mkdir -p "$ws/Base_Pr/DLLKTR"
for lib in Tunvik Repvant Edvira Tavrin; do
    for f in "$build"/src/*/"$lib".so "$build"/"$lib".so; do
        if [ -f "$f" ]; then cp -f "$f" "$ws/Base_Pr/DLLKTR/$lib.so"; fi
    done
done
# Port 2 plays the analyser through the built-in simulator unless the user mapped it elsewhere.
ports="$ws/Base_Pr/ComPorts.txt"
if [ ! -f "$ports" ] || ! grep -q '^2=' "$ports"; then
    printf '2=sim\r\n' >> "$ports"
fi
