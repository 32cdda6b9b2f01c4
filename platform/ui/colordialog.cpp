#include "colordialog.h"

#include "core/application.h"

#include <QColorDialog>

namespace {
TColorDialog::Answerer& TheAnswerer()
{
    static TColorDialog::Answerer a;
    return a;
}
int executed = 0;
}

void TColorDialog::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }
bool TColorDialog::HasAnswerer() { return static_cast<bool>(TheAnswerer()); }
int TColorDialog::ExecuteCount() { return executed; }

bool TColorDialog::Execute()
{
    ++executed;
    if (TheAnswerer()) {
        TColor chosen = Color;
        // A copy: the answerer may install another answerer while it runs.
        Answerer a = TheAnswerer();
        if (!a(*this, chosen))
            return false;
        Color = ColorToRGB(chosen);
        return true;
    }
    // Where message boxes are answered by code (tests), nobody would answer a real dialog: it
    // counts as cancelled instead of waiting.
    if (App().HasAnswerer())
        return false;
    QColor c = QColorDialog::getColor(ToQColor(Color), nullptr);
    if (!c.isValid())
        return false;
    Color = FromQColor(c);
    return true;
}
