#pragma once
// The client's windows against a fake game host on 127.0.0.1: real line servers for the request,
// waiting and game channels, the shipped pictures and texts in the program folder, and helpers
// that answer the client's requests one connection at a time.
#include "cards/bcard.h"
#include "cards/cardpanel.h"
#include "clientfixture.h"
#include "hostlines.h"
#include "lineserver.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"
#include "wavfile.h"

class CardHost : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        InstallShippedPictures();
        dir.Write("pat01.gif", ShippedFile("grid.gif"));
        WriteWav(dir.File("sounds/null.wav"), 20);
        Start("GameHost=127.0.0.1\nRequestPort=" + request.PortText() + "\nWaitPort=" + wait.PortText() +
              "\nGamePort=" + game.PortText() + "\n");
        LoadTextsFrom(ShippedFile("English.txt"));
        f = Form1;
        f->UserName = "ABCDEF123";
        f->Password = "pw";
        f->NewsUrl = f->LastNewsUrl = "http://news.invalid/";
    }

    // The line of the next request connection, once the client has sent it.
    std::string NextRequest()
    {
        const int n = served;
        if (!WaitFor([&] { return request.Accepted() > n && !request.Lines(n).empty(); })) {
            ADD_FAILURE() << "no request " << n;
            return std::string();
        }
        ++served;
        return request.Lines(n)[0];
    }
    // Answers the last request and waits until the client has handled the reply.
    void Answer(const std::string& reply)
    {
        request.SendLine(reply);
        EXPECT_TRUE(WaitFor([&] { return !f->BasicClientSocket1->Socket()->Connected() || request.Accepted() > served; }));
        PumpEventsFor(10);
    }
    void Serve(const std::string& expected, const std::string& reply)
    {
        EXPECT_EQ(NextRequest(), expected);
        Answer(reply);
    }

    // A login success, and the ten slots that it asks for.
    static std::string LoginOk(const std::string& alias = "Player123", const std::string& balance = "25.00")
    {
        return hostlines::LoginOk(alias, balance);
    }
    static std::string Faces(int count, int base = 1) { return SequentialFaces(count, base); }
    static std::string TenSlots(const std::string& first)
    {
        std::string r = "PPL!CARDRG1$A" + first + "%A";
        for (int k = 0; k < 10; ++k)
            r += std::string("$") + char('B' + k) + Faces(4, 1 + k) + "%" + char('B' + k);
        return r;
    }
    void LogIn(const std::string& reply = LoginOk())
    {
        f->Connect();
        Serve("PPL!G6ABCDEF123#!PWpw#!ADPLWIN466#!LAen#", reply);
    }
    void LogInWithSlots(const std::string& first = "1000")
    {
        LogIn();
        Serve("PPL!S6", TenSlots(first));
    }
    // Logged in, moved from the waiting channel to the game channel, and sales opened there by
    // the status line given.
    void EnterSales(const std::string& statusLine)
    {
        const int waits = wait.Accepted();
        const int games = game.Accepted();
        LogInWithSlots();
        ASSERT_TRUE(WaitFor([&] { return wait.Accepted() == waits + 1; }));
        wait.SendLine("PPLACKBUY1");
        ASSERT_TRUE(WaitFor([&] { return game.Accepted() == games + 1; }));
        PumpEventsFor(20);
        game.SendLine(statusLine);
        ASSERT_TRUE(WaitFor([&] { return f->SalesStatusSeen; }));
    }
    // What the first sales status of a game does to the slots (handled with the game cycle).
    void OpenSales()
    {
        f->BuyAllowed = f->CardCountAllowed = true;
        f->Panel18->Show();
        f->iset1Click(f);
        f->GridPanel1->Show();
        f->CardPanels[1]->Show();
        f->LayoutCards();
    }
    BingoCard& Card(int k) { return *f->CardPanels[k]->bingoCards[1]; }
    static char FaceChar(int n) { return static_cast<char>(n + 50); }
    static std::string SequentialFaces(int count, int base)
    {
        std::string s;
        for (int face = 0; face < count; ++face)
            for (int k = 0; k < 25; ++k)
                s += FaceChar(1 + (base - 1 + face * 25 + k) % 75);
        return s;
    }

    LineServer request, wait, game;
    TForm1* f = nullptr;
    int served = 0;
};
