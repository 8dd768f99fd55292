#!/usr/bin/env bash
# Installs the packages (without their recommendations), builds only the Release plug-in
# and the host tool (in one parallel build), installs Halcyra.vst3 into ~/.vst3/ and renders
# a demo phrase through the installed plug-in to halcyra-demo.wav, from the init preset a
# musician first hears.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" HalcyraPluginAndHost

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Halcyra.vst3"
cp -r "$root/build/Halcyra_artefacts/Release/VST3/Halcyra.vst3" "$HOME/.vst3/"

"$root/build/tools/host/halcyra_host_artefacts/Release/halcyra_host" render "$HOME/.vst3/Halcyra.vst3" \
    --raw-state "$root/resources/00-Init.halcyra" --out "$root/halcyra-demo.wav"
echo "Installed $HOME/.vst3/Halcyra.vst3 and wrote $root/halcyra-demo.wav"
