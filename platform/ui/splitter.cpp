/*
 * Lets a splitter resize the sibling whose right edge meets its left edge; a left-button press
 * records the grab point, and the release turns it into a new left edge for MoveTo.
 */
#include "splitter.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

TSplitter::TSplitter(TWinControl* parent) : TControl(parent, new QWidget)
{
    widget_->setCursor(Qt::SplitHCursor);
}

TControl* TSplitter::ResizedControl() const
{
    if (!parent_)
        return nullptr;
    for (TControl* c : parent_->Controls())
        if (c != this && c->Visible() && c->Left() + c->Width() == left_)
            return c;
    return nullptr;
}

void TSplitter::MoveTo(int x)
{
    TControl* c = ResizedControl();
    if (!c)
        return;
    // Room is left for the splitter and MinSize right of it: a 400 wide parent, a 5 wide splitter
    // and a control at 0 give at most 365.
    const int maxWidth = parent_ ? std::max(MinSize, parent_->ClientWidth() - width_ - MinSize - c->Left()) : x;
    const int w = std::clamp(x - c->Left(), MinSize, std::max(MinSize, maxWidth));
    c->SetWidth(w);
    SetLeft(c->Left() + c->Width());
    Fire(OnMoved, this);
}

bool TSplitter::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton)
            grabX_ = int(m->position().x());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (grabX_ >= 0 && m->button() == Qt::LeftButton) {
            // The grab offset keeps the same point of the bar under the cursor.
            const int x = left_ + int(m->position().x()) - grabX_;
            grabX_ = -1;
            MoveTo(x);
        }
        break;
    }
    default:
        break;
    }
    return TControl::HandleEvent(e);
}
