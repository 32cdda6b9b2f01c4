#pragma once
// A main-window state for tests: it counts the page-button clicks and installs itself as
// MainState while it lives. Header only, and widget-free: the rule tests use it too.
#include "game/mainstate.h"

struct TestMainState : MainWindowState {
    int LeftClicks = 0;
    int RightClicks = 0;
    TObject* LastSender = nullptr;

    TestMainState() { MainState = this; }
    ~TestMainState() override
    {
        if (MainState == this)
            MainState = nullptr;
    }
    void LeftCardClick(TObject* sender) override { ++LeftClicks, LastSender = sender; }
    void RightCardClick(TObject* sender) override { ++RightClicks, LastSender = sender; }
};
