#pragma once
// The look of the program's windows: the toolkit's own style, except that the standard pictures a
// window's parts ask for when they are made are loaded when they are first drawn.

// Makes that style the application's (once; later calls do nothing). Needs the application object.
void UseProgramStyle();
