// Operations of the main window whose full behaviour lands with their own modules; each keeps
// the start-up order right until then.
#include "canvas.h"

void TForm1::LaunchUpdate() {}
