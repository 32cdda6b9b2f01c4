#pragma once
// A widget that draws itself through a callback: the base of panels, labels, shapes, images
// and draw grids.
#include <QWidget>
#include <functional>

class QPainter;

class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override;
};
