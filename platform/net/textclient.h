#pragma once
// The socket pack's line client: a client socket whose every received line is one
// OnLineReceived event, with its own connect and disconnect events and its buffer sizes applied
// to each new connection.
#include "basicclientsocket.h"

class TTextClient {
public:
    TTextClient();
    ~TTextClient();
    TTextClient(const TTextClient&) = delete;
    TTextClient& operator=(const TTextClient&) = delete;

    String Address;
    String Port;
    int ReadBufferSize = TLineSocket::DefaultBufferSize;
    int WriteBufferSize = TLineSocket::DefaultBufferSize;
    int TimeOut = 0;

    std::function<void(TTextClient* Sender)> OnConnect;      // end of the attempt; see Connected()
    std::function<void(TTextClient* Sender)> OnDisconnect;   // the server ended the connection
    std::function<void(TTextClient* Sender, const String& Line)> OnLineReceived;
    // A received line did not fit the read buffer and was dropped; unbound, the pack's
    // read-buffer error reaches the error box.
    std::function<void(TTextClient* Sender, int LongestLine)> OnLineTooLong;

    // Starts the connection; raises ESockError when it cannot start (as TBasicClientSocket).
    void Open();
    void Close();
    bool Connected() const { return client_.Socket()->Connected(); }
    int LastError() const { return client_.Socket()->LastError(); }
    // Sends the line at once; false (nothing sent) when not connected or it does not fit.
    bool SendLine(const String& line) { return client_.Socket()->SendLine(line); }

private:
    TBasicClientSocket client_;
};
