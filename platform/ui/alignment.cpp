/*
 * Maps an alignment to Qt's horizontal flag, left for anything else.
 */
#include "alignment.h"

#include <Qt>

int QtAlign(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}
