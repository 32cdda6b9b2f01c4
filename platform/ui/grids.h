#pragma once
// The owner-drawn grid of the class library (TDrawGrid): a table of cells that calls OnDrawCell for
// every cell whenever it paints, with a canvas that code may also draw on at any time.
//
// The canvas draws onto a surface that keeps what was drawn, as a window does: direct drawing
// (a fill, a text written outside a paint) stays until something draws over it. Repaint() draws
// the grid lines and every cell onto that surface at once, without erasing it first. When the
// platform exposes the grid (it is shown, resized or uncovered) the surface is first erased with
// the grid's Color and then drawn, like a window's background erase followed by its paint.
#include "ui/controls.h"
#include "ui/forms.h"   // TBorderStyle

#include <memory>
#include <vector>

class QImage;
class QPainter;
class PaintedWidget;

enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;


using TDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state)>;

class TDrawGrid : public TWinControl {
public:
    explicit TDrawGrid(TWinControl* parent);
    ~TDrawGrid() override;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int n);
    void SetFixedRows(int n);

    int DefaultColWidth() const { return defaultColWidth_; }
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Setting a default size resets every column (row) to it, as the class library does.
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);
    // Sizes of single columns and rows; an index outside the grid raises ERangeError.
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    void SetColWidths(int col, int w);
    void SetRowHeights(int row, int h);

    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int w);
    TColor GridLineColor = clSilver;
    TColor FixedColor = clBtnFace;
    bool DefaultDrawing = true;
    bool Ctl3D = true;
    // The grid never scrolls: its cells are laid out from the top left, and what does not fit
    // is cut off.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    // The current cell; a mouse press on a cell makes it current.
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int c) { col_ = c; }
    void SetRow(int r) { row_ = r; }

    // Cell rectangle in the grid's client coordinates (grid lines excluded).
    TRect CellRect(int col, int row) const;
    // The cell under a point of the grid; -1, -1 when the point lies on no cell. A grid line
    // belongs to the cell left of or above it.
    void MouseToCell(int x, int y, int& col, int& row) const;

    // The drawing surface. Valid at any time; inside OnDrawCell it is the cell's surface too.
    TCanvas& Canvas();
    // What the surface holds now, as drawn so far (for tests and for copying).
    QImage Surface();

    TDrawCellEvent OnDrawCell;

    // Draws the grid lines and every cell at once (no erase), then shows the result.
    void Repaint() override;
    void SetColor(TColor c) override;
    void SetVisible(bool v) override;
    bool HandleEvent(QEvent* e) override;

private:
    void EnsureSurface();
    void DrawGrid(bool erase);
    void Paint(QPainter& p);
    int Origin() const { return borderStyle_ == bsSingle ? 1 : 0; }

    PaintedWidget* painted_;
    std::unique_ptr<QImage> surface_;
    std::unique_ptr<QPainter> surfacePainter_;
    TCanvas canvas_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TBorderStyle borderStyle_ = bsSingle;
    int col_ = 1, row_ = 1;
    bool drawn_ = false;     // the surface holds a drawing not yet shown
    bool drawing_ = false;   // cells are being drawn (no nested repaint)
};
