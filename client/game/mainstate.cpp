/*
 * Defines the one global state pointer, null until the main window installs one.
 */
#include "mainstate.h"

MainWindowState* MainState = nullptr;
