# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# How sharply a window is drawn on a scaled output, from a screenshot of it: the largest
# step between neighbouring pixels against the contrast of the whole picture. Drawn at the
# output's scale, text and frames have steps of the full contrast; drawn at scale 1 and
# stretched by the compositor, about half. Needs ImageMagick's convert.

# Grey levels, 0 to 255, of one picture: "%[fx:...]" of ImageMagick over its pixels.
grey_levels() { # picture fx
  convert "$1" -colorspace Gray -format "%[fx:round(255*$2)]" info:
}

# Prints "STEP CONTRAST PERCENT" for a picture of the window alone; leaves its working
# pictures beside it.
sharpness() { # picture
  local picture=$1 base=${1%.png} across down step contrast
  # Each pixel's step from its neighbour on the left, and from the one above; the roll
  # wraps the first column (row) round, which the shave takes away.
  convert "$picture" -colorspace Gray \( +clone -roll +1+0 \) -compose difference -composite \
    -shave 1x0 "$base-across.png"
  convert "$picture" -colorspace Gray \( +clone -roll +0+1 \) -compose difference -composite \
    -shave 0x1 "$base-down.png"
  across=$(grey_levels "$base-across.png" maxima)
  down=$(grey_levels "$base-down.png" maxima)
  step=$((across > down ? across : down))
  contrast=$(($(grey_levels "$picture" maxima) - $(grey_levels "$picture" minima)))
  echo "$step $contrast $((100 * step / (contrast > 0 ? contrast : 1)))"
}
