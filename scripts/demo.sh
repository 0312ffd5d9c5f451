#!/bin/sh
# Runs the tools on the bundled samples in a scratch folder.
# Usage: demo.sh <folder with the programs> <scratch folder>
set -eu
bin=$(cd "$1" && pwd)
samples=$(cd "$(dirname "$0")/../samples" && pwd)
rm -rf "$2"
mkdir -p "$2"
cd "$2"

step() { printf '\n==== %s\n' "$*"; }

step "lzw c: compress the sample text"
cp "$samples/sample.txt" .
"$bin/lzw" c sample.txt sample.lzw
step "lzw d: decompress it again"
"$bin/lzw" d sample.lzw sample.out
ls -l sample.txt sample.lzw sample.out
cmp sample.txt sample.out && echo "round trip: sample.out is identical to sample.txt"

step "Tolvane: split the sample AP archive into its members"
cp "$samples/sample.ap" .
"$bin/Tolvane" sample.ap
ls -l sample.ap sample.ap_*.UAKM

step "Murkle: convert the sample DBE file into a RAW file"
cp "$samples/sample.dbe" .
"$bin/Murkle" sample.dbe sample.raw
ls -l sample.dbe sample.raw
tail -c +17 sample.dbe > sample.payload
"$bin/lzw" d sample.payload sample.expected >/dev/null
cmp sample.raw sample.expected && echo "sample.raw holds what lzw decodes from the DBE file's payload"

step "uakm list: what the sample files hold, without unpacking them"
"$bin/uakm" list sample.ap sample.dbe sample.lzw
step "uakm verify: decode everything in memory and say whether it is sound"
"$bin/uakm" verify sample.ap sample.dbe sample.lzw
step "uakm unpack: all of them at once into unpacked/, with a manifest"
"$bin/uakm" unpack -C unpacked sample.ap sample.dbe sample.lzw
ls -l unpacked unpacked/sample.ap.unpacked
for member in sample.ap_*.UAKM; do cmp "$member" "unpacked/sample.ap.unpacked/$member"; done &&
  cmp sample.raw unpacked/sample.dbe.raw && cmp sample.out unpacked/sample.lzw.unpacked &&
  echo "uakm wrote the very bytes that Tolvane, Murkle and lzw d wrote"

step "uakm unpack --pictures: the DBE file's graphics as a PNG that any image editor opens"
"$bin/uakm" list --pictures sample.dbe
"$bin/uakm" unpack --pictures -C pictures sample.dbe
cmp sample.raw pictures/sample.dbe.raw &&
  echo "the picture is $(pwd)/pictures/sample.dbe.png, beside its RAW file; open it in an image editor"

step "uakm list --palettes: a palette among the game's files, found by its content"
mkdir game && cp "$samples/sample.pal" "$samples/sample.dbe" "$samples/street.dbe" game/
"$bin/uakm" list --palettes game
step "uakm unpack --pictures: each picture takes the palette found nearest to it"
"$bin/uakm" unpack --pictures -C found game
echo "street.dbe's header says 64 x 96, and is wrong: found/game/street.dbe.png comes out sheared"
step "uakm picture: lay the wrong picture out again at its true width, in the palette it found"
"$bin/uakm" picture --width 96 found/game/street.dbe.png
"$bin/uakm" pack -C found-packed found >/dev/null
cmp game/street.dbe found-packed/game/street.dbe &&
  echo "the RAW file stayed as it was: pack still gives street.dbe back byte for byte"

step "Recolour: change one colour of the sample palette in its GIMP palette twin, pack, and see it"
twin=found/game/sample.pal.palette.gpl
echo "$twin holds the palette's colours as GIMP, Krita and Aseprite open them; colour 140 becomes magenta"
awk -F '\t' '$2 == "Index 140" { $0 = "255   0 255\tIndex 140" } { print }' "$twin" > recoloured.gpl
mv recoloured.gpl "$twin"
"$bin/uakm" pack -C recoloured found | grep 'sample.pal'
[ "$(cmp -l game/sample.pal recoloured/game/sample.pal | wc -l)" -eq 3 ] &&
  echo "recoloured/game/sample.pal differs from the game's in colour 140 alone (63 0 63 in 6-bit values)"
"$bin/uakm" picture --palette found:game/sample.pal found/game/street.dbe.png
echo "found/game/street.dbe.png shows the new colour: its pixels are the same palette indices as before"

step "uakm pack: nothing edited yet, so every file comes back byte for byte"
"$bin/uakm" pack -C repacked unpacked
cmp sample.ap repacked/sample.ap && cmp sample.dbe repacked/sample.dbe && cmp sample.lzw repacked/sample.lzw &&
  echo "repacked/ holds the very bytes of the samples"

step "uakm pack: edit a member of the AP archive and the RAW file of the DBE file, then pack again"
edited_member=unpacked/sample.ap.unpacked/sample.ap_01.UAKM
printf 'A line added by the demo.\n' >> "$edited_member"
tail -c +2 unpacked/sample.dbe.raw > picture.edited && printf 'X' >> picture.edited
cp picture.edited unpacked/sample.dbe.raw
"$bin/uakm" pack -C edited unpacked
step "uakm pack --changed: only the files rebuilt from edits, ready to copy over the game"
"$bin/uakm" pack --changed -C changed unpacked
mkdir tools_read && cd tools_read
cp ../edited/sample.ap ../edited/sample.dbe .
"$bin/Tolvane" sample.ap >/dev/null
"$bin/Murkle" sample.dbe sample.raw >/dev/null
cmp sample.ap_01.UAKM "../$edited_member" && cmp sample.raw ../picture.edited &&
  echo "Tolvane and Murkle read the edited members back from the packed files"
cd ..

step "uakm view: the demo's unpacked pictures in your browser"
echo "Every picture at a glance, its width and palette changed by eye; run:"
printf '  "%s" view "%s"\n' "$bin/uakm" "$PWD/found"
