#pragma once
// The ten secondary windows of the client: created once at start, after the login dialog, each
// hidden and held in its global until the program ends.
class TForm;

// Creates, in this order, AboutDialog, marketdialog, Form2, AliasConfirm, gifdownload, getcset,
// getbings, winners, getaset and Form3, and sets their globals. A window that already exists is
// kept.
void CreateDialogWindows();
// Frees the ten and clears their globals, last created first (at the end of the program and
// between tests).
void DestroyDialogWindows();

// The main window as a form, for the windows that place themselves by it or repaint it; null
// while there is none.
TForm* MainForm();
