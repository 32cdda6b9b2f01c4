/*
 * Finds the primary screen's work area, or a 640 by 480 area when there is no screen, and centres
 * forms in it.
 */
#include "screen.h"

#include "ui/forms.h"

#include <QGuiApplication>
#include <QScreen>

TRect ScreenWorkArea()
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return Rect(0, 0, 640, 480);
    QRect r = s->availableGeometry();
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void CenterOnScreen(TForm& form)
{
    TRect a = ScreenWorkArea();
    int left = a.Left + (a.Width() - form.Width()) / 2;
    int top = a.Top + (a.Height() - form.Height()) / 2;
    // A form wider or taller than the work area starts at its top left corner, not off the screen.
    form.SetBounds(std::max(a.Left, left), std::max(a.Top, top), form.Width(), form.Height());
}
