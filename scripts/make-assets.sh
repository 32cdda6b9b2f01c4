#!/bin/sh
# Builds the pictures and sounds that ship beside the program (data/) and the files the local
# test host serves (data/host/). The results are committed; run this again only to change them.
# Needs espeak-ng, sox and ImageMagick's convert. Sounds are 11025 Hz mono 8-bit PCM, pictures
# small GIFs and palette bitmaps, so the whole set stays small.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
data="$root/data"
host="$data/host"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

FONT=DejaVu-Sans-Bold
VOICE=en-us

mkdir -p "$data/sounds" "$data/skins" "$host/images" "$host/sounds" "$host/news"

# ball FILE COLOUR SIZE [LETTER]: a bingo ball with a white disc for the letter and number, on
# a 127 x 100 picture. The main window shows it at -10,-4 in its 110 x 94 ball panel, so only
# the picture's columns 10 to 119 and rows 4 to 97 are seen; the ball stands whole in them. The
# small balls leave the disc empty: the ball panel's two labels write the letter (at 48,22) and
# the number (at 48,42) on it, from the left and the top of their boxes in 16-point bold Arial,
# so the disc's centre is where those two lines of text have theirs (panel 55,44).
ball() {
    file=$1
    colour=$2
    letter=${4:-}
    cx=65 cy=48
    if [ "$3" = big ]; then
        r=42 d=30 pt=40
    else
        r=40 d=29 pt=0
    fi
    set -- -size 127x100 xc:none \
        -fill "$colour" -stroke black -strokewidth 1 -draw "circle $cx,$cy $((cx + r)),$cy" \
        -stroke none -fill 'rgba(255,255,255,0.35)' \
        -draw "ellipse $((cx - r / 3)),$((cy - r / 2)) $((r / 3)),$((r / 5)) 0,360" \
        -fill white -stroke black -draw "circle $cx,$cy $((cx + d)),$cy"
    if [ "$pt" -gt 0 ] && [ -n "$letter" ]; then
        set -- "$@" -font "$FONT" -pointsize "$pt" -fill black -stroke none -gravity center \
            -annotate "+$((cx - 63))+$((cy - 50))" "$letter"
    fi
    convert "$@" -colors 32 "$file"
}

# The called ball's pictures: the big one with its letter, the small one for the labels, and
# the empty ball shown after a game.
balls() {
    ball "$data/bdblu.gif" '#1f4fd0' big B
    ball "$data/bdblua.gif" '#1f4fd0' small
    ball "$data/bdred.gif" '#d02020' big I
    ball "$data/bdreda.gif" '#d02020' small
    ball "$data/bdbla.gif" '#202020' big N
    ball "$data/bdblaa.gif" '#202020' small
    ball "$data/bdgre.gif" '#20a040' big G
    ball "$data/bdgrea.gif" '#20a040' small
    ball "$data/bdyel.gif" '#f0c800' big O
    ball "$data/bdyela.gif" '#f0c800' small
    ball "$data/bde.gif" '#a0a0a0' small
}

# "make-assets.sh balls" makes only the ball pictures.
if [ "${1:-}" = balls ]; then
    balls
    echo "ball pictures written to $data"
    exit 0
fi

# --- sounds ---------------------------------------------------------------------------------

# say FILE TEXT [WORDS-PER-MINUTE]: spoken text, trimmed of leading and trailing silence.
say() {
    espeak-ng -v "$VOICE" -s "${3:-165}" -w "$tmp/say.wav" "$2"
    sox -R "$tmp/say.wav" -r 11025 -c 1 -b 8 -e unsigned-integer "$1" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse gain -n -1
}

# The default caller: "B12.wav" says the call, "B12a.wav" its second part, the digits.
call() {
    letter=$1
    n=$2
    say "$data/sounds/$letter$n.wav" "$letter, $n" 170
    digits=$(printf '%s' "$n" | sed 's/./& /g')
    say "$data/sounds/${letter}${n}a.wav" "$digits" 170
}
for n in $(seq 1 15); do call B "$n"; done
for n in $(seq 16 30); do call I "$n"; done
for n in $(seq 31 45); do call N "$n"; done
for n in $(seq 46 60); do call G "$n"; done
for n in $(seq 61 75); do call O "$n"; done

# The announcer and the single sounds of the game.
say "$data/sounds/welcome.wav" "Welcome to KAVO Bingo!"
say "$data/sounds/lastcall.wav" "Last call for cards."
say "$data/sounds/nosales.wav" "Card sales are now closed."
say "$data/sounds/saleson.wav" "Cards are now on sale for the next game."
say "$data/sounds/starting.wav" "The game is starting. Good luck!"
say "$data/sounds/loginok.wav" "You are logged in."
say "$data/sounds/nextgameis.wav" "The next game is"
say "$data/sounds/reconnect.wav" "Reconnecting to the game."
say "$data/sounds/bingo.wav" "Bingo!" 140
say "$data/sounds/yesbingo.wav" "Yes! That is a bingo!"
say "$data/sounds/nobingo.wav" "Sorry, that is not a bingo."
# A silent sound, played while a sound-set dialog is open.
sox -R -D -n -r 11025 -c 1 -b 8 -e unsigned-integer "$data/sounds/null.wav" trim 0 0.1
# The page click: a short tick.
sox -R -n -r 11025 -c 1 -b 8 -e unsigned-integer "$data/sounds/click.wav" \
    synth 0.025 square 1400 fade 0 0.025 0.02 gain -8

# --- pictures -------------------------------------------------------------------------------

# The advertising space's logo, also shown between games.
convert -size 190x85 gradient:'#00a0a0'-'#003030' \
    -fill none -stroke '#ffd700' -strokewidth 2 -draw 'roundrectangle 3,3 186,81 10,10' \
    -font "$FONT" -gravity center -stroke black -strokewidth 1 -fill '#ffd700' \
    -pointsize 34 -annotate +0-10 'KAVO' \
    -stroke none -fill white -pointsize 16 -annotate +0+24 'B  I  N  G  O' \
    -colors 64 "$data/logo.gif"

balls

# The ball machine shown while the game is about to start and after the bingo: a glass drum
# with coloured balls on a stand.
convert -size 85x93 xc:black \
    -fill '#606060' -draw 'polygon 30,78 55,78 62,90 23,90' \
    -fill 'rgba(160,200,255,0.35)' -stroke '#c0d8ff' -strokewidth 2 -draw 'circle 42,40 42,4' \
    -stroke black -strokewidth 1 \
    -fill '#1f4fd0' -draw 'circle 30,55 30,47' -fill '#d02020' -draw 'circle 47,60 47,52' \
    -fill '#f0c800' -draw 'circle 58,48 58,40' -fill '#20a040' -draw 'circle 38,38 38,30' \
    -fill '#202020' -draw 'circle 53,30 53,22' -fill '#d02020' -draw 'circle 25,35 25,28' \
    -fill '#1f4fd0' -draw 'circle 44,20 44,13' \
    -stroke none -fill 'rgba(255,255,255,0.5)' -draw 'ellipse 30,18 9,5 0,360' \
    -colors 32 "$data/machine.gif"

# cells MASK CELL X Y: draw commands that fill the cells of a 25-character mask (row by row,
# "1" = part of the pattern) on a grid of CELL pixels whose corner is at X,Y.
cells() {
    mask=$1 size=$2 x0=$3 y0=$4 i=0 cmds=""
    while [ $i -lt 25 ]; do
        bit=$(printf '%s' "$mask" | cut -c $((i + 1)))
        if [ "$bit" = 1 ]; then
            x=$((x0 + (i % 5) * size)) y=$((y0 + (i / 5) * size))
            cmds="$cmds rectangle $((x + 1)),$((y + 1)) $((x + size - 1)),$((y + size - 1))"
        fi
        i=$((i + 1))
    done
    printf '%s' "$cmds"
}

# lines CELL X Y: draw commands of the 5x5 grid lines.
lines() {
    size=$1 x0=$2 y0=$3 k=0 cmds=""
    while [ $k -le 5 ]; do
        cmds="$cmds line $((x0 + k * size)),$y0 $((x0 + k * size)),$((y0 + 5 * size))"
        cmds="$cmds line $x0,$((y0 + k * size)) $((x0 + 5 * size)),$((y0 + k * size))"
        k=$((k + 1))
    done
    printf '%s' "$cmds"
}

# grid FILE MASK: the 60 x 60 pattern grid picture.
grid() {
    gfile=$1
    draw=$(cells "$2" 12 0 0)
    set -- -size 60x60 xc:white
    [ -n "$draw" ] && set -- "$@" -fill '#d02020' -draw "$draw"
    convert "$@" -fill none -stroke '#004080' -draw "$(lines 12 0 0) rectangle 0,0 59,59" \
        -colors 16 "$gfile"
}
grid "$data/grid.gif" 0000000000000000000000000
convert -size 60x60 xc:'#e0e0e0' -fill none -stroke '#808080' \
    -draw "$(lines 12 0 0) rectangle 0,0 59,59" \
    -fill white -stroke '#c00000' -draw 'rectangle 6,20 53,39' \
    -font "$FONT" -pointsize 15 -fill '#c00000' -stroke none -gravity center \
    -annotate +0+0 'N/A' -colors 16 "$data/NAgrid.gif"

# The default pattern picture: the five letters on their balls.
convert -size 191x91 gradient:'#ffffff'-'#c0e0e0' \
    -stroke black -strokewidth 1 \
    -fill '#1f4fd0' -draw 'circle 22,40 40,40' -fill '#d02020' -draw 'circle 59,40 77,40' \
    -fill '#404040' -draw 'circle 96,40 114,40' -fill '#20a040' -draw 'circle 133,40 151,40' \
    -fill '#f0c800' -draw 'circle 170,40 188,40' \
    -stroke none -fill white -font "$FONT" -pointsize 22 -gravity NorthWest \
    -annotate +14+27 B -annotate +55+27 I -annotate +87+27 N -annotate +124+27 G -annotate +160+27 O \
    -fill '#004040' -pointsize 13 -gravity South -annotate +0+4 'Play the pattern to win' \
    -colors 64 "$data/bingo.gif"

# winnerbox FILE TOP BOTTOM: the winners box backdrop: the names go into the framed box at the
# left, the payout into the small box at the right, the maker's line into the light panel at
# the bottom.
winnerbox() {
    convert -size 349x272 gradient:"$2"-"$3" \
        -font "$FONT" -gravity North -fill '#ffd700' -stroke '#804000' -strokewidth 1 \
        -pointsize 24 -annotate +0+6 'WINNERS CIRCLE' \
        -fill '#ffffff' -stroke '#ffd700' -strokewidth 3 -draw 'roundrectangle 25,40 205,142 8,8' \
        -fill '#ffffff' -stroke '#ffd700' -strokewidth 3 -draw 'roundrectangle 236,100 334,142 8,8' \
        -stroke none -fill '#ffd700' -pointsize 15 -gravity NorthWest -annotate +252+78 'PAYOUT' \
        -fill '#e8e8f0' -draw 'roundrectangle 4,160 222,268 6,6' \
        -fill '#ffd700' -draw 'polygon 285,165 294,190 320,190 299,205 307,230 285,215 263,230 271,205 250,190 276,190' \
        -colors 64 "$1"
}
winnerbox "$data/winnerbox.gif" '#101040' '#000000'

# The credits-used-up window's picture at its top left: a gold star on the logo's teal badge.
convert -size 64x64 xc:none \
    -fill '#007070' -stroke '#ffd700' -strokewidth 2 -draw 'roundrectangle 1,1 62,62 9,9' \
    -fill '#ffd700' -stroke '#804000' -strokewidth 1 \
    -draw 'polygon 32,6 38,22 55,22 41,32 46,48 32,38 18,48 23,32 9,22 26,22' \
    -font "$FONT" -gravity South -stroke none -fill white -pointsize 10 -annotate +0+4 'THANKS' \
    -colors 32 "$data/thanks.gif"

# The daubing cursor: a round translucent dab, hot spot in its centre. ImageMagick writes the
# icon layout; the cursor's type (2) and hot spot (16, 16) go into the header afterwards.
convert -size 32x32 xc:none -fill '#2040ff' -stroke '#000080' -strokewidth 1 \
    -draw 'circle 15.5,15.5 15.5,4' -fill none -stroke '#ffffff' -draw 'point 15,15' \
    "$tmp/dab.png"
convert "$tmp/dab.png" "ICO:$data/dab4.cur"
printf '\002\000' | dd of="$data/dab4.cur" bs=1 seek=2 conv=notrunc 2>/dev/null
printf '\020\000\020\000' | dd of="$data/dab4.cur" bs=1 seek=10 conv=notrunc 2>/dev/null

# --- skins ----------------------------------------------------------------------------------

sh "$root/scripts/make-skins.sh" "$data/skins"

# --- what the test host serves --------------------------------------------------------------

# pattern ID MASK PICTURE NAME: the pattern's grid picture "pat<id>.gif", its picture for the
# game start and its spoken name "pat<id>.wav".
pattern() {
    grid "$host/images/pat$1.gif" "$2"
    id=$1 picture=$3 title=$4
    draw=$(cells "$2" 15 8 8)
    set -- -size 191x91 gradient:'#ffffff'-'#c0e0e0' -stroke none
    [ -n "$draw" ] && set -- "$@" -fill '#d02020' -draw "$draw"
    convert "$@" -fill none -stroke '#004080' -draw "$(lines 15 8 8)" \
        -font "$FONT" -pointsize 15 -fill '#004040' -stroke none -gravity West \
        -annotate +90+0 "$title" -colors 32 "$host/images/$picture"
    say "$host/sounds/pat$id.wav" "$(printf '%s' "$title" | tr '\n' ' ')"
}
pattern 01 0000000000111110000000000 anyline.gif 'Any line'
pattern 02 1000100000000000000010001 corners.gif 'Four
corners'
pattern 03 1111111111111111111111111 blackout.gif 'Blackout'
pattern 04 1000101010001000101010001 letterx.gif 'Letter X'
pattern 05 1100011000000000000000000 square.gif 'Small
square'

# The pictures the test host's login reply names (second advertising space, winners box), and
# a JPEG advertisement for a reply that names one.
convert -size 190x85 gradient:'#400080'-'#c040c0' -font "$FONT" -gravity center \
    -fill white -pointsize 22 -annotate +0-12 'Jackpot night' \
    -fill '#ffd700' -pointsize 14 -annotate +0+18 'every Friday' -colors 64 "$host/images/adspace2.gif"
winnerbox "$host/images/winners.gif" '#104010' '#000000'
convert -size 190x85 gradient:'#804000'-'#ffc040' -font "$FONT" -gravity center \
    -fill white -pointsize 20 -annotate +0+0 'Invite a friend' -quality 80 "$host/images/ad2.jpg"

cat >"$host/news/default.rtf" <<'EOF'
{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red0\green0\blue128;\red192\green0\blue0;}
\f0\fs28\cf1\b KAVO Bingo News\b0\par
\fs20\cf0\par
Welcome to the new season! Games start every few minutes, all day long.\par
\par
\cf2\b Jackpot night:\b0\cf0  every Friday the jackpot doubles for a bingo within 50 calls.\par
\par
Try the new callers and shouts from the Sounds menu.\par
}
EOF

cat >"$host/patterns.txt" <<'EOF'
# Pattern codes the test host can announce, with the files it serves for them.
# code       grid picture        game-start picture      pattern sound
A11000001    images/pat01.gif    images/anyline.gif      sounds/pat01.wav
B0A000A02    images/pat02.gif    images/corners.gif      sounds/pat02.wav
F00000003    images/pat03.gif    images/blackout.gif     sounds/pat03.wav
B0A:4:A04    images/pat04.gif    images/letterx.gif      sounds/pat04.wav
D04000005    images/pat05.gif    images/square.gif       sounds/pat05.wav
EOF

echo "assets written to $data"
