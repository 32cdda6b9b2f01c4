#pragma once
// A main-window state for tests of the card slots and the board: it counts the page-button
// clicks, installs itself as MainState while it lives, and can carry ten real card slots on a
// hidden host panel, as the main window does. Header only: it needs the client library.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "game/mainstate.h"
#include "teststate.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

// Ten card slots owned by a host panel, as the main window's GridPanel1 holds them.
struct TestCardSlots {
    TestMainState State;
    std::unique_ptr<TPanel> Host = std::make_unique<TPanel>(nullptr);

    TestCardSlots()
    {
        Host->SetBounds(0, 0, 800, 600);
        for (int k = 1; k <= 10; ++k) {
            State.CardPanels[k] = new CardPanel1(Host.get());
            State.CardPanels[k]->SetBounds(5, 25, 250, 262);
        }
    }
    ~TestCardSlots()
    {
        Host.reset();
        State.CardPanels.Fill(nullptr);
    }
    BingoCard& Card(int slot) { return *State.CardPanels[slot]->bingoCards[1]; }
};

// A press and release at a point of a widget, as the mouse makes them.
inline void ClickAt(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    QPointF p(x, y);
    QPointF g = w->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The face text character of a ball number (the number plus 50).
inline char FaceChar(int number) { return static_cast<char>(number + 50); }

// A face text whose face f holds, column by column, base + 0 .. base + 24 (the centre included,
// which the card ignores), for faces 1..count.
inline String SequentialFaces(int count, int base = 1)
{
    String s;
    for (int f = 0; f < count; ++f)
        for (int k = 0; k < 25; ++k)
            s += FaceChar(base + (f * 25 + k) % 75);
    return s;
}
