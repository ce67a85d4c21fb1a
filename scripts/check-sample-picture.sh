#!/usr/bin/env bash
# Checks that a PNG file is a picture of the sample scene that run-sample.sh
# shows (data/vrml/primitives.wrl) in the player's default window: 720 by 576
# pixels, more than one colour, and each of the scene's four materials - the
# red box, the blue sphere, the green cone and the yellow cylinder - on a good
# number of pixels. A blank, black or cut picture fails.
#
# Usage: check-sample-picture.sh <picture.png>; status 0 when it passes, else
# 1 with one line on standard error for each thing that is wrong.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: check-sample-picture.sh <picture.png>" >&2
  exit 2
fi
picture=$1
width=720
height=576
# Each material shows on more than this many pixels in a whole picture.
min_pixels=500

fail() { echo "check-sample-picture.sh: $picture: $*" >&2; exit 1; }

[ -s "$picture" ] || fail "no picture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pixels=$work/picture.ppm
pngtopnm "$picture" > "$pixels" 2>/dev/null || fail "not a PNG picture"
read -r got_width got_height < <(pamfile -size "$pixels")
[ "$got_width" = "$width" ] && [ "$got_height" = "$height" ] ||
  fail "$got_width by $got_height pixels, not the window's $width by $height"

# ppmhist lists each colour with its count; a colour counts for a material
# when its channels stand out as that material's do, whatever the shading.
ppmtoppm < "$pixels" | ppmhist -noheader | awk -v min="$min_pixels" '
  function big(a, b) { return a > b + 40 }
  {
    r = $1; g = $2; b = $3; n = $NF; colours++
    if (big(r, g) && big(r, b)) red += n
    else if (big(b, r) && big(b, g)) blue += n
    else if (big(g, r) && big(g, b)) green += n
    else if (big(r, b) && big(g, b) && r - g < 60 && g - r < 60) yellow += n
  }
  END {
    bad = 0
    if (colours < 2) { print "one colour only"; bad = 1 }
    if (red <= min) { print "the red box shows on " red + 0 " pixels"; bad = 1 }
    if (blue <= min) { print "the blue sphere shows on " blue + 0 " pixels"; bad = 1 }
    if (green <= min) { print "the green cone shows on " green + 0 " pixels"; bad = 1 }
    if (yellow <= min) { print "the yellow cylinder shows on " yellow + 0 " pixels"; bad = 1 }
    exit bad
  }' > "$work/faults" || {
  while read -r fault; do echo "check-sample-picture.sh: $picture: $fault" >&2; done < "$work/faults"
  exit 1
}
