#pragma once
// How a panel's caption or a label's text lies across its width.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The toolkit's horizontal alignment flag for it (Qt::AlignmentFlag, as an int).
int QtAlign(TAlignment a);
