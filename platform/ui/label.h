#pragma once
// The label: a line (or, word-wrapped, a block) of text painted on its parent.
#include "ui/alignment.h"
#include "ui/controls.h"

class PaintedWidget;
class QPainter;

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    void SetFont(const TFont& f) override;

protected:
    void ApplyCaption() override;
    void FitSize();
    virtual void Paint(QPainter& p);
    PaintedWidget* painted_;
    bool autoSize_ = true, transparent_ = false, wordWrap_ = false;
    TAlignment alignment_ = taLeftJustify;

private:
    // What the size was last fitted to: measuring text is the dear part of a label.
    String fittedCaption_;
    TFont fittedFont_;
    int fittedWidth_ = -1, fittedHeight_ = -1;
};
