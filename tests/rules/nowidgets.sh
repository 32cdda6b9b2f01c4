#!/bin/bash
# Fails when a program given loads a Qt Widgets or Qt Gui library (or libjpeg, SDL or
# fontconfig), directly or through another library: the programs named here link no widget.
status=0
for program in "$@"; do
  if ! libs=$(ldd "$program"); then
    echo "ldd failed on $program"
    status=1
    continue
  fi
  found=$(grep -E 'libQt6(Widgets|Gui)|libjpeg|libSDL2|libfontconfig' <<<"$libs")
  if [ -n "$found" ]; then
    echo "$program loads widget or picture libraries:"
    echo "$found"
    status=1
  else
    echo "$program: $(grep -c '=>' <<<"$libs") libraries, none of Qt Widgets or Qt Gui"
    grep -E 'libQt6' <<<"$libs"
  fi
done
exit $status
