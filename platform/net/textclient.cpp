/*
 * Applies buffer sizes and line handlers to each new connection and relays socket events with this
 * object as sender.
 */
#include "textclient.h"

TTextClient::TTextClient()
{
    client_.OnConnect = [this](TBasicClientSocket*, TLineSocket* s) {
        // Handlers are set only on a connection without error; OnConnect fires either way.
        if (s->LastError() == 0) {
            s->SetReadBufferSize(ReadBufferSize);
            s->SetWriteBufferSize(WriteBufferSize);
            s->OnLine = [this](const String& line) {
                if (OnLineReceived)
                    OnLineReceived(this, line);
            };
            // Checked at connect time, so a handler set later misses this connection.
            if (OnLineTooLong)
                s->OnOverflow = [this](int longest) { OnLineTooLong(this, longest); };
        }
        if (OnConnect)
            OnConnect(this);
    };
    client_.OnDisconnect = [this](TBasicClientSocket*, TLineSocket*) {
        if (OnDisconnect)
            OnDisconnect(this);
    };
}

TTextClient::~TTextClient() = default;

void TTextClient::Open()
{
    client_.Address = Address;
    client_.Port = Port;
    client_.TimeOut = TimeOut;
    client_.Open();
}

void TTextClient::Close() { client_.Close(); }
