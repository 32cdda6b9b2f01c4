#pragma once
// The colour dialog: a modal choice of colour that starts from the colour it last returned.
#include "ui/controls.h"

class TColorDialog : public TObject {
public:
    TColor Color = clBlack;

    // Shows the dialog (a nested event loop); true when the player confirmed a colour, which is
    // then in Color. Cancelling leaves Color as it was.
    bool Execute();

    // Tests answer the dialog without a screen: the answerer gets the dialog (Color is the start
    // colour) and returns true with the chosen colour in `chosen`, or false for Cancel. Without
    // one, while message boxes are answered by code, the dialog is cancelled at once.
    using Answerer = std::function<bool(const TColorDialog& dialog, TColor& chosen)>;
    static void SetAnswerer(Answerer a);
    static bool HasAnswerer();
    // How many times a colour dialog was shown (read by tests).
    static int ExecuteCount();
};
