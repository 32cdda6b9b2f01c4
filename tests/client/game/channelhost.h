#pragma once
// The main window alone against real line servers on 127.0.0.1 for its request, game and waiting
// channels, its sockets pointed at them directly, logged in as ABCDEF123, on the manual clock.
#include "clientfixture.h"
#include "lineserver.h"
#include "net/basicclientsocket.h"
#include "waitfor.h"

class ChannelHost : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        StartMainWindowAlone();
        f = Form1;
        f->GameHost = "127.0.0.1";
        f->UserName = "ABCDEF123";
        f->Password = "pw";
        f->BasicClientSocket1->Port = request.PortText();
        f->BasicClientSocket3->Port = game.PortText();
        f->BasicClientSocket4->Port = wait.PortText();
        App().ClearMessages();
    }

    LineServer request, game, wait;
    TForm1* f = nullptr;
};
