#pragma once
// The screen the windows stand on.
#include "ui/graphics.h"

class TForm;

// The work area of the primary screen (without task bars).
TRect ScreenWorkArea();
// Places a form in the middle of the work area (the class library's poScreenCenter).
void CenterOnScreen(TForm& form);
