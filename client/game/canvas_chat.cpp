// Chat rooms: entering and leaving a room, the chat panel beside the cards, the lines of the
// room and of the player, the member list and the ignore list.
#include "canvas.h"

#include "chatprotocol.h"
#include "langutils.h"
#include "slotrules.h"

#include "core/application.h"
#include "core/exceptions.h"
#include "net/textclient.h"

#include <algorithm>

namespace {
// Read and write buffers of a room connection: a room line holds at most 2022 bytes.
constexpr int kChatReadBuffer = 2024;
constexpr int kChatWriteBuffer = 1024;
constexpr int kCardColumnWidth = 258;
}

// ---- the panel beside the cards

void TForm1::ShowChatPanel()
{
    // The splitter follows the card column and the chat panel takes the rest: their order
    // among the play area's left-aligned controls is the order they were made in.
    MultiPanel->SetAlign(alNone);
    MultiPanel->SetBounds(0, 0, kCardColumnWidth, PlayPanel->ClientHeight());
    MultiPanel->SetAlign(alLeft);
    Splitter2->SetAlign(alLeft);
    cpanel->SetAlign(alClient);
    cpanel->Show();
    Splitter2->Show();
    LayoutCards();
}

void TForm1::HideChatPanel()
{
    cpanel->Hide();
    Splitter2->Hide();
    MultiPanel->SetAlign(alClient);
    LayoutCards();
}

void TForm1::FitCardColumnToChat()
{
    // A window narrower than 100 pixels leaves the card area no width rather than a negative one.
    const int room = std::max(0, PlayPanel->Width() - 100);
    if (cpanel->Visible() && room < MultiPanel->Width())
        MultiPanel->SetWidth(room);
}

void TForm1::SetChatMemberColumns() { ListBox1->SetColumns(MemberListColumns(ListBox1->Width())); }

// ---- entering and leaving

void TForm1::EnterChatRoom(int k)
{
    // A room the login did not name keeps the port "0".
    if (Length(ChatRooms[k].Port) < 4) {
        Beep();
        return;
    }
    // A room whose address is "nc..." is closed; only a player with chat enters an open one.
    ChatPort = ChatRooms[k].Port;
    ChatAddress = ChatRooms[k].Address;
    if (Copy(ChatAddress, 1, 2) == "nc") {
        ShowMessage(GetText(1511));   // "This chat room is not available at the moment."
    } else if (!ChatAllowed) {
        ShowMessage(GetText(1512));   // "Chat is not enabled for your account."
    } else {
        ShowChatPanel();
        if (!ChatOpen) {
            mtext->Lines.Clear();
            mChat->Lines.Clear();
            ChatNick = ChatNickOf(Alias);
            ChatLineDropNoticed = false;
            ChatMembersDropNoticed = false;
            // The connection of an earlier visit has ended; only its object was kept.
            delete ChatClient;
            ChatClient = new TTextClient;
            ChatClient->ReadBufferSize = kChatReadBuffer;
            ChatClient->WriteBufferSize = kChatWriteBuffer;
            ChatClient->TimeOut = 0;
            ChatClient->Address = Copy(ChatAddress, 1, 255);
            ChatClient->Port = ChatPort;
            ChatClient->OnConnect = [this](TTextClient* s) { ChatClientConnect(s); };
            ChatClient->OnDisconnect = [this](TTextClient* s) { ChatClientDisconnect(s); };
            ChatClient->OnLineReceived = [this](TTextClient* s, const String& l) { ChatClientLineReceived(s, l); };
            ChatClient->OnLineTooLong = [this](TTextClient* s, int n) { ChatClientLineTooLong(s, n); };
            // The panel is open and the client made for it, so " Quit" leaves even a room
            // whose connection cannot even start (a name that does not resolve, a bad port).
            ChatOpen = true;
            try {
                ChatClient->Open();
            } catch (const ESockError&) {
                mChat->Lines.Add(GetText(1517));   // "Could not connect to the chat room."
            }
        }
    }
    // The window is drawn again, and the members list takes its columns.
    Refresh1Click(this);
    SetChatMemberColumns();
}

void TForm1::LeaveChatRoom1Click(TObject*)
{
    if (!ChatOpen)
        return;
    if (ChatClient && ChatClient->Connected())
        ChatClient->SendLine(ChatLeaveLine(ChatNick));
    HideChatPanel();
    ChatOpen = false;
    // Closing sends what was written (the "R" line) before the connection ends.
    delete ChatClient;
    ChatClient = nullptr;
}

namespace {
void EnterFromItem(TForm1* f, TMenuItem* item, int k)
{
    f->LeaveChatRoom1Click(f);
    f->ChatLabel->SetCaption(item->Caption());
    f->EnterChatRoom(k);
}
}

void TForm1::JoinChatRoom1Click(TObject*) { EnterFromItem(this, JoinChatRoom1, 1); }
void TForm1::ChatRoom2Click(TObject*) { EnterFromItem(this, ChatRoom2, 2); }
void TForm1::ChatRoom3Click(TObject*) { EnterFromItem(this, ChatRoom3, 3); }
void TForm1::ChatRoom4Click(TObject*) { EnterFromItem(this, ChatRoom4, 4); }
void TForm1::ChatRoom5Click(TObject*) { EnterFromItem(this, ChatRoom5, 5); }
void TForm1::ChatRoom6Click(TObject*) { EnterFromItem(this, ChatRoom6, 6); }

// ---- the room's events

void TForm1::ChatClientConnect(TTextClient* Sender)
{
    if (Sender->LastError() != 0) {
        // Nothing retries: the player leaves with " Quit" or another room.
        mChat->Lines.Add(GetText(1517));   // "Could not connect to the chat room."
        return;
    }
    for (int id : kChatBanner)
        AddChatLog(id == 0 ? ChatBannerRule() : GetText(id));
}

void TForm1::ChatClientLineReceived(TTextClient* Sender, const String& line)
{
    switch (ChatLineKind(line)) {
    case clText:
        if (!ChatLineIgnored(line, IgnoreList))
            AddChatLog(ChatLineText(line));
        break;
    case clIdentify:
        ListBox1->Items.Clear();
        Sender->SendLine(ChatIdentifyLine(ChatNick, UserName));
        break;
    case clJoined:
        // A join past the list's bound is dropped whole, its line in the log too.
        if (AddChatMember(ChatLineName(line)))
            AddChatLog(ChatLineName(line) + " " + GetText(1509));   // "has joined the room."
        break;
    case clQuery:
        Sender->SendLine(ChatQueryAnswer(ChatNick));
        break;
    case clLeft:
        // The name stays in the list until the next list from the room.
        AddChatLog(ChatLineName(line) + " " + GetText(1510));   // "has left the room."
        break;
    case clListed:
        AddChatMember(ChatLineName(line));
        break;
    case clClosed:
        ChatClientDisconnect(Sender);
        break;
    case clOther:
        break;
    }
}

void TForm1::ChatClientDisconnect(TTextClient* Sender)
{
    // The client object stays until the next room is entered or the window goes: this may run
    // inside its own event.
    Sender->Close();
    HideChatPanel();
    ChatOpen = false;
}

void TForm1::ChatClientLineTooLong(TTextClient*, int longest)
{
    // The line is dropped up to its end and the room goes on; one word of it per visit.
    if (ChatLineDropNoticed)
        return;
    ChatLineDropNoticed = true;
    AddChatLog("A chat line longer than " + IntToStr(longest) + " characters was not shown.");
}

void TForm1::AddChatLog(const String& line)
{
    // The oldest lines go in one change, a few hundred at a time, so a full log is not
    // redrawn for every new line.
    if (mChat->Lines.Count() >= kChatLogLines + kChatLogTrim)
        mChat->Lines.DeleteFirst(mChat->Lines.Count() - kChatLogLines + 1);
    mChat->Lines.Add(line);
    mChat->CaretToEnd();
}

bool TForm1::AddChatMember(const String& name)
{
    if (ListBox1->Items.Count() < kChatMembers) {
        ListBox1->Items.Add(name);
        return true;
    }
    if (!ChatMembersDropNoticed) {
        ChatMembersDropNoticed = true;
        AddChatLog("The room lists more than " + IntToStr(kChatMembers) + " members; those past them are not shown.");
    }
    return false;
}

// ---- the player's lines

void TForm1::mTextKeyUp(TObject*, int& Key)
{
    if (Key != VK_RETURN)
        return;
    // Each line of the input is one message. A line goes from the input only once it was
    // sent: not connected, or too long for the write buffer, it stays for the player.
    bool kept = false;
    while (mtext->Lines.Count() > 0) {
        if (!ChatClient || !ChatClient->SendLine(ChatTextLine(ChatNick, mtext->Lines[0]))) {
            kept = true;
            break;
        }
        mtext->Lines.Delete(0);
    }
    if (kept) {
        // Drop the line break Enter left behind, so the next Enter sends no empty line.
        mtext->Lines.SetText(mtext->Lines.Text());
        mtext->CaretToEnd();
        Beep();
    }
}

void TForm1::SendChatPhrase(const String& phrase)
{
    if (ChatClient)
        ChatClient->SendLine(ChatTextLine(ChatNick, phrase));
}

void TForm1::Panel17Click(TObject*) { SendChatPhrase(Panel17->Hint()); }
void TForm1::Panel19Click(TObject*) { SendChatPhrase(Panel19->Hint()); }
void TForm1::Panel20Click(TObject*) { SendChatPhrase(Panel20->Hint()); }
void TForm1::Panel21Click(TObject*) { SendChatPhrase(Panel21->Hint()); }
void TForm1::Panel22Click(TObject*) { SendChatPhrase(Panel22->Hint()); }
void TForm1::Panel23Click(TObject*) { SendChatPhrase(Panel23->Hint()); }
void TForm1::Panel24Click(TObject*) { SendChatPhrase(Panel24->Hint()); }
void TForm1::Panel25Click(TObject*) { SendChatPhrase(Panel25->Hint()); }

// ---- members and the log

void TForm1::Panel4Click(TObject*)
{
    ListBox1->Items.Clear();
    if (ChatClient && ChatClient->Connected())
        ChatClient->SendLine(ChatListLine());
}

void TForm1::clearLog(TObject*) { mChat->Lines.Clear(); }

void TForm1::ListBox1Click(TObject*)
{
    // A click beside the names, or on an empty one, asks nothing.
    const int i = ListBox1->ItemIndex();
    if (i < 0 || i >= ListBox1->Items.Count())
        return;
    const String name = Trim(ListBox1->Items[i]);
    if (name.empty())
        return;
    // "Ignore this player's chat messages? (Press No to stop ignoring them.)"
    if (Application->MessageBox(GetText(1513), Application->Title, mbYesNo) == mrYes) {
        if (IgnoreName(IgnoreList, name))
            ShowMessage(name + " " + GetText(1514));   // "is now ignored. Their chat messages will not be shown."
        else
            ShowMessage(GetText(1516));   // "Your ignore list is full (10 players)."
    } else {
        ForgetName(IgnoreList, name);
    }
}
