/*
 * Keeps an owner-drawn grid on an offscreen image that lasts between paints, so drawing through
 * Canvas() outside a paint stays on screen. Setters change the column and row counts or sizes and
 * call Repaint. Repaint draws lines and cells onto that image without erasing it and sets drawn_,
 * so the paint that follows only copies the image to the widget. An exposure (shown, resized,
 * recoloured) clears drawn_, so the next Paint erases the image with the grid colour and draws
 * everything. While DrawGrid runs, Guard holds drawing_ set, so a Repaint from inside OnDrawCell
 * only schedules a paint.
 */
#include "grids.h"

#include "core/application.h"
#include "core/checked.h"
#include "ui/painted.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {
// Clears a flag when the drawing ends, however it ends.
struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
};
}

TDrawGrid::TDrawGrid(TWinControl* parent) : TWinControl(parent, new PaintedWidget)
{
    painted_ = static_cast<PaintedWidget*>(widget_);
    // The paint copies the whole surface onto the widget, so Qt need not fill the widget's
    // background first.
    painted_->setAttribute(Qt::WA_OpaquePaintEvent);
    painted_->OnPaint = [this](QPainter& p) { Paint(p); };
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    color_ = clWindow;
    ApplyPalette();
}

TDrawGrid::~TDrawGrid()
{
    // The canvas is unbound and an active painter ended before the image it paints on is freed.
    canvas_.Bind(nullptr);
    if (surfacePainter_ && surfacePainter_->isActive())
        surfacePainter_->end();
}

void TDrawGrid::SetColCount(int n)
{
    // New columns take the default width; removed ones drop from the end.
    colWidths_.resize(std::max(0, n), defaultColWidth_);
    // At least one non-fixed column is kept while any exist: shrinking to one column sets
    // fixedCols_ to 0.
    fixedCols_ = std::min(fixedCols_, std::max(0, n - 1));
    Repaint();
}

void TDrawGrid::SetRowCount(int n)
{
    rowHeights_.resize(std::max(0, n), defaultRowHeight_);
    fixedRows_ = std::min(fixedRows_, std::max(0, n - 1));
    Repaint();
}

void TDrawGrid::SetFixedCols(int n)
{
    // Clamped below ColCount(): with 5 columns a request of 9 gives 4, and the current column is
    // then pushed out of the fixed area, to 4.
    fixedCols_ = std::clamp(n, 0, std::max(0, ColCount() - 1));
    col_ = std::max(col_, fixedCols_);
    Repaint();
}

void TDrawGrid::SetFixedRows(int n)
{
    // Same clamp for rows; the current row moves below the fixed rows.
    fixedRows_ = std::clamp(n, 0, std::max(0, RowCount() - 1));
    row_ = std::max(row_, fixedRows_);
    Repaint();
}

void TDrawGrid::SetDefaultColWidth(int w)
{
    defaultColWidth_ = std::max(0, w);
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    Repaint();
}

void TDrawGrid::SetDefaultRowHeight(int h)
{
    defaultRowHeight_ = std::max(0, h);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    Repaint();
}

int TDrawGrid::ColWidths(int col) const { return colWidths_[RangeCheck(col, 0, ColCount() - 1)]; }
int TDrawGrid::RowHeights(int row) const { return rowHeights_[RangeCheck(row, 0, RowCount() - 1)]; }

void TDrawGrid::SetColWidths(int col, int w)
{
    // A negative width is stored as 0; such a column gets no fill and no OnDrawCell call.
    colWidths_[RangeCheck(col, 0, ColCount() - 1)] = std::max(0, w);
    Repaint();
}

void TDrawGrid::SetRowHeights(int row, int h)
{
    rowHeights_[RangeCheck(row, 0, RowCount() - 1)] = std::max(0, h);
    Repaint();
}

void TDrawGrid::SetGridLineWidth(int w)
{
    gridLineWidth_ = std::max(0, w);
    Repaint();
}

void TDrawGrid::SetBorderStyle(TBorderStyle s)
{
    // Any style other than bsNone becomes bsSingle, which also moves every cell one pixel in
    // through Origin().
    borderStyle_ = s == bsNone ? bsNone : bsSingle;
    Repaint();
}

TRect TDrawGrid::CellRect(int col, int row) const
{
    RangeCheck(col, 0, ColCount() - 1);
    RangeCheck(row, 0, RowCount() - 1);
    // Sums the widths and lines of the columns before col: with the border (origin 1), width 64
    // and 1-pixel lines, column 2 spans 1 + 2·65 = 131 to 195.
    int x = Origin(), y = Origin();
    for (int c = 0; c < col; ++c)
        x += colWidths_[c] + gridLineWidth_;
    for (int r = 0; r < row; ++r)
        y += rowHeights_[r] + gridLineWidth_;
    return Rect(x, y, x + colWidths_[col], y + rowHeights_[row]);
}

void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    col = row = -1;
    int left = Origin();
    for (int c = 0; c < ColCount(); ++c) {
        // Each span holds a column and the line after it: with origin 1 and width 64, x from 1 to
        // 65 is column 0 and 66 starts column 1, while x = 0 lies on the border and finds no
        // column.
        int next = left + colWidths_[c] + gridLineWidth_;
        if (x >= left && x < next) {
            col = c;
            break;
        }
        left = next;
    }
    int top = Origin();
    for (int r = 0; r < RowCount(); ++r) {
        int next = top + rowHeights_[r] + gridLineWidth_;
        if (y >= top && y < next) {
            row = r;
            break;
        }
        top = next;
    }
    // A miss on either axis gives -1 for both, never half a cell.
    if (col < 0 || row < 0)
        col = row = -1;
}

void TDrawGrid::EnsureSurface()
{
    // At least 1×1, so an unsized grid still has an image to bind the canvas to.
    QSize size(std::max(1, width_), std::max(1, height_));
    if (surface_ && surface_->size() == size)
        return;
    auto next = std::make_unique<QImage>(size, QImage::Format_RGB32);
    next->fill(ToQColor(color_));
    // The painter is ended before the old image it paints on is replaced and freed.
    if (surfacePainter_ && surfacePainter_->isActive())
        surfacePainter_->end();
    if (surface_) {
        // What was drawn keeps its place at the top left; any new area starts in the grid colour.
        QPainter copy(next.get());
        copy.drawImage(0, 0, *surface_);
    }
    surface_ = std::move(next);
    if (!surfacePainter_)
        surfacePainter_ = std::make_unique<QPainter>();
    surfacePainter_->begin(surface_.get());
    canvas_.Bind(surfacePainter_.get());
    // A new surface counts as an exposure: the next Paint erases it and draws the grid.
    drawn_ = false;
}

TCanvas& TDrawGrid::Canvas()
{
    // Making the surface here lets code draw on the canvas before the first paint.
    EnsureSurface();
    return canvas_;
}

QImage TDrawGrid::Surface()
{
    EnsureSurface();
    // A copy, so later drawing does not change what the caller holds.
    return surface_->copy();
}

void TDrawGrid::DrawGrid(bool erase)
{
    EnsureSurface();
    // drawing_ stays set until return, even if OnDrawCell throws.
    Guard busy(drawing_);
    QPainter& p = *surfacePainter_;
    int w = surface_->width(), h = surface_->height();
    if (erase)
        p.fillRect(0, 0, w, h, ToQColor(color_));

    // Extent of the cells with their lines.
    int o = Origin();
    // right and bottom cover every cell with its line, even past the surface's edge; the area
    // beyond them is filled below.
    int right = o, bottom = o;
    for (int c : colWidths_)
        right += c + gridLineWidth_;
    for (int r : rowHeights_)
        bottom += r + gridLineWidth_;

    if (gridLineWidth_ > 0) {
        int x = o;
        for (int c = 0; c < ColCount(); ++c) {
            x += colWidths_[c];
            // Each vertical line lies just right of its column and spans all rows; the lines after
            // fixed columns are black.
            p.fillRect(x, o, gridLineWidth_, bottom - o, ToQColor(c < fixedCols_ ? clBlack : GridLineColor));
            x += gridLineWidth_;
        }
        int y = o;
        for (int r = 0; r < RowCount(); ++r) {
            y += rowHeights_[r];
            p.fillRect(o, y, right - o, gridLineWidth_, ToQColor(r < fixedRows_ ? clBlack : GridLineColor));
            y += gridLineWidth_;
        }
    }

    int top = o;
    // Rows and columns that start past the surface's edge are skipped, with no OnDrawCell call.
    for (int r = 0; r < RowCount() && top < h; ++r) {
        int left = o;
        for (int c = 0; c < ColCount() && left < w; ++c) {
            TRect cell = Rect(left, top, left + colWidths_[c], top + rowHeights_[r]);
            bool fixed = c < fixedCols_ || r < fixedRows_;
            // Fixed cells get only gdFixed; the current cell is marked selected only outside the
            // fixed area, and focused only while the widget has focus.
            TGridDrawState state = fixed ? unsigned(gdFixed) : 0u;
            if (!fixed && c == col_ && r == row_) {
                state |= gdSelected;
                if (widget_->hasFocus())
                    state |= gdFocused;
            }
            if (cell.Width() > 0 && cell.Height() > 0) {
                if (DefaultDrawing) {
                    // Font and brush are set for each cell, so every handler starts from the
                    // grid's font and the cell's background, whatever the previous cell left.
                    canvas_.Font = font_;
                    canvas_.Brush.Color = fixed ? FixedColor : color_;
                    canvas_.Brush.Style = bsSolid;
                    canvas_.FillRect(cell);
                }
                if (OnDrawCell)
                    OnDrawCell(this, c, r, cell, state);
            }
            left = cell.Right + gridLineWidth_;
        }
        top += rowHeights_[r] + gridLineWidth_;
    }

    // The area beyond the last cells takes the grid's colour; the canvas keeps that brush, as
    // the class library's grid leaves it after a paint.
    if (right < w || bottom < h) {
        canvas_.Brush.Color = color_;
        canvas_.Brush.Style = bsSolid;
        if (right < w)
            canvas_.FillRect(Rect(right, 0, w, h));
        // The bottom strip stops where the right strip starts, so the corner is filled once.
        if (bottom < h)
            canvas_.FillRect(Rect(0, bottom, std::min(right, w), h));
    }
    if (borderStyle_ == bsSingle) {
        p.setPen(ToQColor(clBlack));
        p.setBrush(Qt::NoBrush);
        // The border is drawn last, over the fills, on the outermost pixels.
        p.drawRect(0, 0, w - 1, h - 1);
    }
}

void TDrawGrid::Repaint()
{
    // Inside DrawGrid (a handler calling Repaint) the grid is not drawn again: that would start a
    // nested pass.
    if (drawing_ || !Showing()) {
        // Hidden: the next exposure draws everything anyway.
        widget_->update();
        return;
    }
    Dispatch([this] { DrawGrid(false); });
    // Tells the paint that follows that the surface is current, so it copies it without erasing.
    drawn_ = true;
    widget_->update();
}

void TDrawGrid::Paint(QPainter& p)
{
    // No drawing pending means the paint comes from an exposure: the surface is erased and every
    // cell drawn.
    if (!drawn_ && !drawing_)
        Dispatch([this] { DrawGrid(true); });
    // Reset, so a later paint with no Repaint before it counts as an exposure again.
    drawn_ = false;
    EnsureSurface();
    p.drawImage(0, 0, *surface_);
}

void TDrawGrid::SetVisible(bool v)
{
    // Shown again, the grid is exposed: erased and drawn at its next paint.
    drawn_ = false;
    TWinControl::SetVisible(v);
}

void TDrawGrid::SetColor(TColor c)
{
    TWinControl::SetColor(c);
    // The canvas brush follows the new colour, as after a paint; clearing drawn_ makes the next
    // paint erase with it.
    canvas_.Brush.Color = c;
    drawn_ = false;
}

bool TDrawGrid::HandleEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // An exposure: the surface is erased before the next paint draws it. (A new size makes
        // a new surface, which does the same.)
        drawn_ = false;
        return TWinControl::HandleEvent(e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click is a press too.
        auto* m = static_cast<QMouseEvent*>(e);
        int c, r;
        MouseToCell(int(m->position().x()), int(m->position().y()), c, r);
        // A press on a fixed cell or off the cells (-1, below any fixed count) leaves the current
        // cell as it is.
        if (c >= fixedCols_ && r >= fixedRows_) {
            col_ = c;
            row_ = r;
        }
        // If the widget is destroyed during the base handler, the QPointer becomes null and the
        // grid is not touched.
        QPointer<QWidget> alive(widget_);
        bool handled = TWinControl::HandleEvent(e);
        // The press makes a cell current, which redraws the grid: what the handler changed shows.
        if (alive)
            Repaint();
        return handled;
    }
    default:
        return TWinControl::HandleEvent(e);
    }
}
