#pragma once
// The splitter: a bar the player drags to resize the control beside it.
#include "ui/controls.h"

// Dragging the splitter resizes the aligned control just before it (left of a left-aligned
// splitter); OnMoved follows the drop. Neither side gets smaller than MinSize.
class TSplitter : public TControl {
public:
    explicit TSplitter(TWinControl* parent);
    int MinSize = 30;
    // After the player has dragged the splitter to a new place.
    TNotifyEvent OnMoved;
    // The control it resizes: the visible sibling whose right edge meets its left edge.
    TControl* ResizedControl() const;
    // Puts the splitter's left edge at x of its parent, the resized control keeping at least
    // MinSize pixels, then fires OnMoved (as the end of a drag does).
    void MoveTo(int x);
    bool HandleEvent(QEvent* e) override;

private:
    int grabX_ = -1;   // where in the splitter the drag began, -1: no drag
};
