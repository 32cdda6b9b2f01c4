#include "winnersbox.h"

#include "dialogs.h"
#include "game/langutils.h"

Twinners* winners = nullptr;

namespace {
TFont ArialBold(int points, TColor color)
{
    TFont f;
    f.Name = "Arial";
    f.Size = points;
    f.Style = fsBold;
    f.Color = color;
    return f;
}

// One of the four winner names: blue raised letters in a white and black outline.
TepLabel* NameLabel(TWinControl* parent, const char* name, int top)
{
    auto* l = new TepLabel(parent);
    l->Name = name;
    l->SetBounds(40, top, 150, 22);
    l->SetAlignment(taCenter);
    l->SetTextStyle(tsRaised);
    l->SetFont(ArialBold(14, clBlue));   // 19 pixels
    l->SetOutline(clWhite, clBlack);
    l->SetTransparent(true);
    l->SetCaption(" ");
    return l;
}
}

Twinners::Twinners()
{
    CreateComponents();
    Created();
}

void Twinners::CreateComponents()
{
    Name = "winners";
    SetCaption("Winners Circle");
    SetClientSize(349, 272);
    SetBorderStyle(bsToolWindow);
    SetFormStyle(fsStayOnTop);
    SetColor(clBlack);

    winbackdrop = new TImage(this);
    winbackdrop->Name = "winbackdrop";
    winbackdrop->SetBounds(0, 0, 349, 272);
    winbackdrop->SetAlign(alClient);

    // From the top: WC3, wc1, WC2, WC4.
    wc1 = NameLabel(this, "wc1", 68);
    WC2 = NameLabel(this, "WC2", 91);
    WC3 = NameLabel(this, "WC3", 44);
    WC4 = NameLabel(this, "WC4", 115);

    payout = new TepLabel(this);
    payout->Name = "payout";
    payout->SetBounds(243, 107, 85, 29);
    payout->SetFont(ArialBold(18, clRed));   // 24 pixels
    payout->SetOutline(clWhite, clBlue);
    payout->SetCaption("0.00");

    // Lies over the four name labels; shown only when there are more names than they hold.
    ListBox1 = new TListBox(this);
    ListBox1->Name = "ListBox1";
    ListBox1->SetBounds(30, 45, 170, 93);
    ListBox1->SetBorder(false);
    ListBox1->SetColor(clWhite);
    ListBox1->SetFont(ArialBold(10, clBlue));   // 13 pixels
    ListBox1->SetItemHeight(16);
    ListBox1->SetTabStop(false);
    ListBox1->Hide();

    memo2 = new TLabel(this);
    memo2->Name = "memo2";
    memo2->SetAutoSize(false);
    memo2->SetBounds(5, 163, 215, 104);
    memo2->SetTransparent(true);
    memo2->SetWordWrap(true);
    memo2->SetFont(ArialBold(8, clBlack));
    memo2->SetCaption("Powered by Brevasto");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

void Twinners::FormCreate(TObject*)
{
    GameId = "000000";
    SetCaption(GetText(900));   // "Winners Circle"
}

// Always opens at the main window's left edge, just under its top.
void Twinners::FormShow(TObject*)
{
    if (TForm* main = MainForm()) {
        SetTop(main->Top() + 48);
        SetLeft(main->Left());
    }
}
