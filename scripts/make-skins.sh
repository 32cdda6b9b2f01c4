#!/bin/sh
# Draws the skins folder: the bitmaps tiled behind the main window's panels and the page-arrow
# pairs. Every bitmap is seamless (it tiles without a visible edge) and looks like its name.
# Needs ImageMagick's convert. Usage: make-skins.sh FOLDER (make-assets.sh calls it).
set -eu

out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$out"

FONT=DejaVu-Sans-Bold

# bmp NAME: the picture on standard input written as a small palette bitmap.
bmp() {
    convert - -type Palette -colors "${2:-64}" -compress None "BMP3:$out/$1.bmp"
}

# noise SEED SIZE SIGMA: seamless grey noise, blurred across the tile's edges.
noise() {
    convert -size "$2" xc: -seed "$1" +noise Random -colorspace Gray -virtual-pixel tile \
        -blur "0x$3" -auto-level -set colorspace sRGB png:-
}

# mottle NAME DARK,LIGHT SEED: soft clouds in two colours.
mottle() {
    noise "$3" 64x64 4 | convert - +level-colors "$2" png:- | bmp "$1"
}

# relief NAME DARK,LIGHT SEED SIGMA: a lit, bumpy surface (plaster, bubbles).
relief() {
    noise "$3" 64x64 "$4" | convert - -virtual-pixel tile -shade 120x40 -auto-level \
        +level-colors "$2" png:- | bmp "$1"
}

# The default skin: teal clouds on top, the pale logo behind the cards.
mottle default '#006060,#00b0b0' 1
convert -size 64x64 xc:'#d0f0f0' -font "$FONT" -pointsize 12 -fill '#a0d0d0' -gravity center \
    -annotate -20x-20+0+0 'KAVO' png:- | bmp logo 16

# Woody: boards with a grain along them, dark gaps and staggered joints.
noise 2 128x64 0.01 | convert - -virtual-pixel tile -morphology Convolve 'Blur:0x12' \
    -morphology Convolve 'Blur:0x0.7,90' -auto-level +level-colors '#6b3f1a,#c98a4b' \
    -fill '#3a200c' -draw 'line 0,0 127,0 line 0,16 127,16 line 0,32 127,32 line 0,48 127,48' \
    -draw 'line 40,1 40,15 line 100,17 100,31 line 20,33 20,47 line 76,49 76,63' \
    -fill '#e0b080' -draw 'line 0,1 127,1 line 0,17 127,17 line 0,33 127,33 line 0,49 127,49' \
    png:- | bmp planks

# Blue: deep blue brushed clouds; splash1: drops and rings on pale water.
noise 3 64x64 0.01 | convert - -virtual-pixel tile -morphology Convolve 'Blur:0x6' \
    -morphology Convolve 'Blur:0x1,90' -auto-level \
    +level-colors '#102a80,#4a70d8' png:- | bmp blue
noise 4 64x64 6 | convert - +level-colors '#a8c8ff,#f0f6ff' -fill none -stroke '#ffffff' -strokewidth 2 \
    -draw 'circle 20,22 30,22 circle 20,22 25,22 circle 48,46 54,46' \
    -stroke '#6a90e0' -strokewidth 1 -draw 'circle 20,22 32,22 circle 48,46 56,46' \
    -stroke none -fill '#5080e0' -draw 'circle 50,12 52,12 circle 10,52 11,52 circle 36,34 37,34' \
    png:- | bmp splash1

# Green: leafy clouds on top, a pale hexagon lattice behind the cards.
mottle green '#1a5a1a,#5cbf5c' 5
convert -size 56x32 xc:'#c8ecc8' -fill none -stroke '#90cc90' -strokewidth 2 \
    -draw 'polyline 0,0 9,0 19,16 9,32 0,32' -draw 'polyline 56,0 47,0 37,16 47,32 56,32' \
    -draw 'line 19,16 37,16' -fill '#b4e2b4' -stroke none -draw 'circle 28,4 30,4 circle 28,28 30,28' \
    png:- | bmp green6 16

# Classic: plain black.
convert -size 64x64 xc:'#101010' png:- | bmp black 2

# Neon: glowing tubes over a dark wall on top, a pavement of slabs behind the cards.
convert -size 64x64 xc:'#10001c' -fill none -strokewidth 3 \
    -stroke '#ff30d0' -draw 'polyline 0,16 16,4 32,16 48,4 64,16' \
    -stroke '#30f0ff' -draw 'polyline 0,48 16,36 32,48 48,36 64,48' \
    -virtual-pixel tile -blur 0x3 \
    -stroke '#ffc0f4' -strokewidth 1 -draw 'polyline 0,16 16,4 32,16 48,4 64,16' \
    -stroke '#c0fcff' -draw 'polyline 0,48 16,36 32,48 48,36 64,48' png:- | bmp skish
noise 8 64x64 0.7 | convert - +level-colors '#8a8a86,#c4c4be' -fill none -stroke '#5a5a56' -strokewidth 2 \
    -draw 'line 0,0 63,0 line 0,0 0,63 line 0,32 63,32 line 32,0 32,31' \
    -stroke '#d8d8d2' -strokewidth 1 -draw 'line 1,1 63,1 line 1,33 63,33' png:- | bmp sidewalk

# Stucco: rough plaster lit from the top left.
relief stucco '#bfae8a,#f4ecdc' 9 1.2

# Linen: a fine cross weave of pale threads.
convert -size 64x64 xc: -fx '0.55 + 0.22*sin(2*pi*i/4)*(j%4<2?1:-1) + 0.18*sin(2*pi*j/4)' \
    png:- | convert - \( +clone -seed 10 +noise Random -colorspace Gray -virtual-pixel tile -blur 0x0.5 \) \
    -compose Multiply -composite -auto-level +level-colors '#b8ab90,#f6f0e2' png:- | bmp Linnen

# Pinky: glossy pink with light bands running across it.
convert -size 64x64 xc: -fx '0.5 + 0.35*sin(2*pi*(i+j)/64) + 0.15*sin(2*pi*(i+j)*3/64)' \
    +level-colors '#d0407e,#ffe4f2' png:- | bmp Reflect

# Walls: red bricks in courses of 16 pixels, each course offset by half a brick.
noise 12 64x64 0.8 | convert - +level-colors '#8c3222,#c25a40' -fill '#b8b0a0' \
    -draw 'rectangle 0,0 63,1 rectangle 0,16 63,17 rectangle 0,32 63,33 rectangle 0,48 63,49' \
    -draw 'rectangle 0,0 1,15 rectangle 32,0 33,15 rectangle 16,16 17,31 rectangle 48,16 49,31' \
    -draw 'rectangle 0,32 1,47 rectangle 32,32 33,47 rectangle 16,48 17,63 rectangle 48,48 49,63' \
    png:- | bmp wall

# Water: blue waves with light crests.
convert -size 64x64 xc: -fx '0.5 + 0.45*sin(2*pi*(j/16 + 0.12*sin(2*pi*i/32)))^3' \
    +level-colors '#10407e,#8ad8ff' png:- | bmp water

# Silly: yellow bubbles on top, corn kernels behind the cards.
relief bump2 '#a88a00,#fff070' 14 3
convert -size 64x64 xc:'#b08a10' -fill '#f2cc30' -stroke '#c89c10' -strokewidth 1 \
    -draw 'ellipse 8,8 6,7 0,360 ellipse 24,8 6,7 0,360 ellipse 40,8 6,7 0,360 ellipse 56,8 6,7 0,360' \
    -draw 'ellipse 0,24 6,7 0,360 ellipse 16,24 6,7 0,360 ellipse 32,24 6,7 0,360 ellipse 48,24 6,7 0,360 ellipse 64,24 6,7 0,360' \
    -draw 'ellipse 8,40 6,7 0,360 ellipse 24,40 6,7 0,360 ellipse 40,40 6,7 0,360 ellipse 56,40 6,7 0,360' \
    -draw 'ellipse 0,56 6,7 0,360 ellipse 16,56 6,7 0,360 ellipse 32,56 6,7 0,360 ellipse 48,56 6,7 0,360 ellipse 64,56 6,7 0,360' \
    -stroke none -fill '#fff2a0' \
    -draw 'circle 6,5 7,5 circle 22,5 23,5 circle 38,5 39,5 circle 54,5 55,5 circle 14,21 15,21 circle 30,21 31,21' \
    -draw 'circle 46,21 47,21 circle 62,21 63,21 circle 6,37 7,37 circle 22,37 23,37 circle 38,37 39,37 circle 54,37 55,37' \
    -draw 'circle 14,53 15,53 circle 30,53 31,53 circle 46,53 47,53 circle 62,53 63,53' \
    png:- | bmp corn 32

# arrows NAME COLOUR: the pair of page arrows, 1 pointing left, 2 pointing right.
arrows() {
    convert -size 32x24 xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw 'polygon 2,12 14,1 14,7 30,7 30,17 14,17 14,23' -colors 16 "$out/${1}1.gif"
    convert -size 32x24 xc:none -fill "$2" -stroke black -strokewidth 1 \
        -draw 'polygon 29,12 17,1 17,7 1,7 1,17 17,17 17,23' -colors 16 "$out/${1}2.gif"
}
arrows maroonarrow '#800000'
arrows tealarrow '#008080'
arrows redarrow '#ff0000'
arrows silverarrow '#c0c0c0'
arrows navyarrow '#000080'
arrows olivearrow '#808000'
arrows greenarrow '#008000'
