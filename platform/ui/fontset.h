#pragma once
// The fonts the program draws with: the Liberation family, the metric twins of the faces the
// forms name (see fontfamily.h).

// Makes the Liberation fonts the only fonts of this process, with the forms' face names and the
// generic names resolving within the family, when they are installed and nobody chose a font
// configuration of their own (FONTCONFIG_FILE or FONTCONFIG_PATH set). Every text of the program
// is Latin-1, which the family covers whole, and the program names no other face, so nothing is
// drawn differently; but the font look-ups no longer read the whole system configuration and
// weigh every installed font, which at start-up cost more than building all the windows.
// Call it first, before the application object exists. Returns whether the set is in use.
bool UseProgramFontSet();

// Where the Liberation fonts are installed, or "" when they are not.
const char* LiberationFontFolder();
