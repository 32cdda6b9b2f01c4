#include "badcomms.h"

#include "game/langutils.h"
#include "game/mainstate.h"

TForm3* Form3 = nullptr;

namespace {
TLabel* Text(TWinControl* parent, const char* name, int left, int top, int height, const String& text)
{
    auto* l = new TLabel(parent);
    l->Name = name;
    l->SetAutoSize(false);
    l->SetBounds(left, top, 356 - left, height);
    l->SetWordWrap(true);
    l->SetCaption(text);
    return l;
}

TLabel* Heading(TWinControl* parent, const char* name, int top, const String& text)
{
    TLabel* l = Text(parent, name, 12, top, 16, text);
    l->SetFontColor(clRed);
    l->SetFontStyle(fsBold);
    return l;
}
}

TForm3::TForm3()
{
    CreateComponents();
    Created();
}

// From the top: Label3, Label1, Label5, Label4, Label6, Label7, Label8, Label2, Label9, Button1.
void TForm3::CreateComponents()
{
    Name = "Form3";
    SetCaption("Internet Communications Alert");
    SetClientSize(368, 353);
    SetLeft(136);
    SetTop(86);
    SetBorderStyle(bsSizeable);

    Label3 = Heading(this, "Label3", 12, "Communication Problem Encountered:");
    Label1 = Text(this, "Label1", 12, 32, 32,
        "Your system is currently having difficulty communicating with the Bingo Servers. ");
    Label5 = Heading(this, "Label5", 72, "Causes?");
    Label4 = Text(this, "Label4", 24, 92, 16, "Internet service disconnected.");
    Label6 = Text(this, "Label6", 24, 112, 32, "Internet routing problems from your ISP to the Bingo Server.");
    Label7 = Text(this, "Label7", 24, 148, 32, "Failure or Service Interuption of The Bingo Servers");
    Label8 = Heading(this, "Label8", 188, "What can I do?");
    Label2 = Text(this, "Label2", 12, 208, 48,
        "Confirm you are still connected to the internet by attempting to Surf the net with your web "
        "browser or inspecting your Modem.");
    Label9 = Text(this, "Label9", 12, 262, 32,
        "Press OK, the software will continue to re-attempt communication");

    Button1 = new TButton(this);
    Button1->Name = "Button1";
    Button1->SetBounds(84, 308, 200, 28);
    Button1->SetCaption("OK, keep trying to connect...");
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TForm3::FormCreate(TObject*)
{
    SetCaption(GetText(1100));   // "Internet Communications Alert"
    Label1->SetCaption(GetText(1101));   // "Your system is currently having difficulty communicating with the Bingo..."
    Label2->SetCaption(GetText(1102));   // "Confirm you are still connected to the internet by attempting to Surf th..."
    Label3->SetCaption(GetText(1103));   // "Communication Problem Encountered:"
    Label4->SetCaption(GetText(1104));   // "Internet service disconnected."
    Label5->SetCaption(GetText(1105));   // "Causes?"
    Label6->SetCaption(GetText(1106));   // "Internet routing problems from your ISP to the Bingo Server."
    Label7->SetCaption(GetText(1107));   // "Failure or Service Interuption of The Bingo Servers"
    Label8->SetCaption(GetText(1108));   // "What can I do?"
    Label9->SetCaption(GetText(1109));   // "Press OK, the software will continue to re-attempt communication"
    Button1->SetCaption(GetText(1110));   // "OK, keep trying to connect..."
}

// The connection attempts go on regardless; only the count starts again.
void TForm3::Button1Click(TObject*)
{
    if (MainState)
        MainState->ConnectRetries = 0;
    Close();
}
