#pragma once
// The effect pack's image: a picture that, with its wall style on, is tiled over the whole
// control from the top left corner.
#include "ui/stdctrls.h"

class TepImage : public TImage {
public:
    explicit TepImage(TWinControl* parent) : TImage(parent) {}
    bool Wall() const { return wall_; }
    void SetWall(bool v);

protected:
    void Paint(QPainter& p) override;

private:
    bool wall_ = false;
};
