// The ten secondary windows as created at start: their stored texts, the language texts their
// creation puts on them, hidden at start, and the buttons that hide them.
#include "dialogs/about.h"
#include "dialogs/aliaschg.h"
#include "dialogs/badcomms.h"
#include "core/application.h"
#include "dialogs/dialogs.h"
#include "game/langutils.h"
#include "game/mainstate.h"
#include "dialogs/getannouncer.h"
#include "dialogs/getbingos.h"
#include "dialogs/getcaller.h"
#include "dialogs/gifdown.h"
#include "dialogs/thanksmsg.h"
#include "dialogs/welcome.h"
#include "dialogs/winnersbox.h"

#include "httpresponder.h"
#include "tempdir.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// The main window as the dialogs see it: a form holding the shared state.
struct FakeMain : TForm, MainWindowState {
    // The card clicks do nothing; FakeMain only has to be a concrete form that carries the shared
    // state.
    void LeftCardClick(TObject*) override {}
    void RightCardClick(TObject*) override {}
};

class DialogTest : public ::testing::Test {
protected:
    // Each test starts with no language texts and no messages. Main's place (100,50) is what the
    // placement tests below compute from, and MainState points the windows at this fake.
    void SetUp() override
    {
        ClearTexts();
        App().ClearMessages();
        main.SetBounds(100, 50, 640, 525);
        MainState = &main;
        // The sound-set windows ask for their list when shown.
        for (const char* page : {"/DIVOZerev/clist.asp", "/DIVOZerev/blist.asp", "/DIVOZerev/alist.asp"}) {
            // Each of the three list pages answers "count:0%", so showing a sound-set window gets
            // a reply from the local responder.
            HttpReply empty;
            empty.Body = "count:0%";
            lists.Route(page, empty);
        }
        // Points the windows' server at the responder's host and port so the list pages above are
        // the ones asked for.
        main.WebServer = lists.HostPort();
        // The news window shows its cached document.
        folder.Write("default.rtf", "{\\rtf1 News\\par}");
    }
    void TearDown() override
    {
        // Cleared here, before the member main is destroyed, so no later test sees a pointer to a
        // destroyed window.
        MainState = nullptr;
        ClearTexts();
    }
    FakeMain main;
    HttpResponder lists;
    ScopedTempDir folder;
};

using Getter = std::function<String(TForm&)>;

// Getter for the form's own caption, used by every "caption" row.
String FormCaption(TForm& f) { return f.Caption(); }

// Turns a pointer to a control member of a concrete form into a Getter over any TForm. The
// static_cast holds only because each row is used with the window its own Maker creates.
template <class Form, class Control>
Getter Cap(Control* Form::*member)
{
    return [member](TForm& f) { return (static_cast<Form&>(f).*member)->Caption(); };
}

// One text of a window: what names it in failure output, and get reads it from the window.
struct TextCheck {
    const char* what;
    // Without a language file a numbered text reads "-"; with the table loaded below it reads
    // "Text <id>".
    int id;          // 0: a stored text that no language text replaces
    // Compared only when id is 0; for numbered texts it records the stored text, which is never
    // shown.
    String stored;
    Getter get;
};

// One window: a factory for a fresh copy and the texts to check on it.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<TForm>()> make;
    std::vector<TextCheck> texts;
};

// Every call of the returned factory creates a new T owned by the caller, so each loop pass checks
// a freshly created window.
template <class T>
std::function<std::unique_ptr<TForm>()> Maker()
{
    return [] { return std::unique_ptr<TForm>(new T()); };
}

std::vector<WindowCase> Windows()
{
    using A = TAboutDialog;
    using M = Tmarketdialog;
    using W = Twinners;
    using AC = TAliasConfirm;
    using F3 = TForm3;
    // The ten windows, each listed once. Their numbered texts come in blocks of a hundred per
    // window, for example getcset 600 to 603 and Form3 1100 to 1110.
    return {
        {"gifdownload", Maker<Tgifdownload>(), {
            {"caption", 0, "File Download", FormCaption},
            {"Label1", 700, "Retrieving System File. Please wait...", Cap(&Tgifdownload::Label1)},
            {"Label2", 0, "filename", Cap(&Tgifdownload::Label2)},
        }},
        {"getcset", Maker<Tgetcset>(), {
            {"caption", 600, "Set Game Caller", FormCaption},
            {"Label1", 601, "Select a New Bingo Caller", Cap(&Tgetcset::Label1)},
            {"Label2", 602, "Double Click on an item in the list:", Cap(&Tgetcset::Label2)},
            {"CloseButton", 603, "Close", Cap(&Tgetcset::CloseButton)},
        }},
        {"getbings", Maker<Tgetbings>(), {
            {"caption", 500, "Set Fun Bingo Callers", FormCaption},
            {"Label1", 501, "Select a New Bingo Call Set", Cap(&Tgetbings::Label1)},
            {"Label2", 502, "Double Click on an item in the list:", Cap(&Tgetbings::Label2)},
            {"CloseButton", 503, "Close", Cap(&Tgetbings::CloseButton)},
        }},
        {"getaset", Maker<Tgetaset>(), {
            {"caption", 400, "set Game Announcer/Host", FormCaption},
            {"Label1", 401, "Select a New Game Host", Cap(&Tgetaset::Label1)},
            {"Label2", 402, "Double Click on an item in the list:", Cap(&Tgetaset::Label2)},
            {"CloseButton", 403, "Close", Cap(&Tgetaset::CloseButton)},
        }},
        {"Form2", Maker<TForm2>(), {
            {"caption", 800, "Welcome", FormCaption},
        }},
        {"winners", Maker<Twinners>(), {
            {"caption", 900, "Winners Circle", FormCaption},
            {"wc1", 0, " ", Cap(&W::wc1)},
            {"WC2", 0, " ", Cap(&W::WC2)},
            {"WC3", 0, " ", Cap(&W::WC3)},
            {"WC4", 0, " ", Cap(&W::WC4)},
            {"payout", 0, "0.00", Cap(&W::payout)},
            {"memo2", 0, "Powered by Brevasto", Cap(&W::memo2)},
            {"GameId", 0, "000000", [](TForm& f) { return static_cast<W&>(f).GameId; }},
        }},
        {"AboutDialog", Maker<TAboutDialog>(), {
            {"caption", 0, "About KAVO Bingo", FormCaption},
            {"Label1", 0, "KAVO Bingo Client  for Win95/NT", Cap(&A::Label1)},
            {"Label2", 0, "Version  4.66 -February 2000", Cap(&A::Label2)},
            {"OKBtn", 0, "Close", Cap(&A::OKBtn)},
        }},
        {"marketdialog", Maker<Tmarketdialog>(), {
            {"caption", 1000, "THANKS", FormCaption},
            {"ThankT", 1001, "Thanks for Playing Pellora", Cap(&M::ThankT)},
            {"Label1", 1002, "", Cap(&M::Label1)},
            {"Label2", 1003, "", Cap(&M::Label2)},
            {"Label3", 1004, "", Cap(&M::Label3)},
            {"OKBtn", 0, "Close", Cap(&M::OKBtn)},
        }},
        {"AliasConfirm", Maker<TAliasConfirm>(), {
            {"caption", 300, "Alias Confirmation Form", FormCaption},
            {"Label1", 301, "Your current assigned alias is set to:", Cap(&AC::Label1)},
            {"Label3", 302, "", Cap(&AC::Label3)},
            {"OKBtn", 303, "Change My Alias", Cap(&AC::OKBtn)},
            {"CancelBtn", 304, "Keep Existing Alias", Cap(&AC::CancelBtn)},
        }},
        {"Form3", Maker<TForm3>(), {
            {"caption", 1100, "Internet Communications Alert", FormCaption},
            {"Label1", 1101, "", Cap(&F3::Label1)},
            {"Label2", 1102, "", Cap(&F3::Label2)},
            {"Label3", 1103, "", Cap(&F3::Label3)},
            {"Label4", 1104, "", Cap(&F3::Label4)},
            {"Label5", 1105, "", Cap(&F3::Label5)},
            {"Label6", 1106, "", Cap(&F3::Label6)},
            {"Label7", 1107, "", Cap(&F3::Label7)},
            {"Label8", 1108, "", Cap(&F3::Label8)},
            {"Label9", 1109, "", Cap(&F3::Label9)},
            {"Button1", 1110, "", Cap(&F3::Button1)},
        }},
    };
}

TEST_F(DialogTest, WithoutLanguageFileNumberedTextsReadDashAndStoredTextsStay)
{
    // SetUp loaded no texts, so getcset's Label1 (601) reads "-" rather than "Select a New Bingo
    // Caller", while winners' payout (0) reads "0.00".
    for (const WindowCase& w : Windows()) {
        auto form = w.make();
        for (const TextCheck& t : w.texts)
            EXPECT_EQ(t.get(*form), t.id ? String("-") : t.stored) << w.name << "." << t.what;
    }
}

TEST_F(DialogTest, CreationPutsTheLanguageTextsOnTheWindows)
{
    // Builds one line per numbered text, such as "601 Text 601\r\n". The load must succeed (0)
    // before any window is created, since creation is what applies the texts.
    String table;
    for (const WindowCase& w : Windows())
        for (const TextCheck& t : w.texts)
            if (t.id)
                table += IntToStr(t.id) + " Text " + IntToStr(t.id) + "\r\n";
    ASSERT_EQ(LoadTextsFrom(table), 0);
    for (const WindowCase& w : Windows()) {
        auto form = w.make();
        for (const TextCheck& t : w.texts)
            EXPECT_EQ(t.get(*form), t.id ? "Text " + IntToStr(t.id) : t.stored) << w.name << "." << t.what;
    }
}

TEST_F(DialogTest, EveryWindowIsHiddenWhenCreated)
{
    for (const WindowCase& w : Windows()) {
        auto form = w.make();
        // Both the form's own flag and the Qt widget must say hidden, so the two cannot disagree
        // at creation.
        EXPECT_FALSE(form->Visible()) << w.name;
        EXPECT_FALSE(form->Widget()->isVisible()) << w.name;
    }
}

TEST_F(DialogTest, StoredPlacesAndLooks)
{
    // Stored geometry, outline and font colours, and list settings of winners, checked on a plain
    // constructed window.
    Twinners win;
    EXPECT_EQ(win.wc1->BoundsRect(), Rect(40, 68, 190, 90));
    EXPECT_EQ(win.WC3->Top(), 44);
    EXPECT_EQ(win.WC2->Top(), 91);
    EXPECT_EQ(win.WC4->Top(), 115);
    EXPECT_EQ(win.payout->BoundsRect(), Rect(243, 107, 328, 136));
    EXPECT_EQ(win.wc1->OutlineInner(), clWhite);
    EXPECT_EQ(win.wc1->OutlineOuter(), clBlack);
    EXPECT_EQ(win.payout->OutlineOuter(), clBlue);
    EXPECT_EQ(win.wc1->Font().Color, clBlue);
    EXPECT_EQ(win.payout->Font().Color, clRed);
    EXPECT_TRUE(win.wc1->Transparent());
    EXPECT_EQ(win.ListBox1->ItemHeight(), 16);
    EXPECT_FALSE(win.ListBox1->TabStop());
    EXPECT_EQ(win.ListBox1->Items.Count(), 0);
    EXPECT_EQ(win.Color(), clBlack);
    EXPECT_EQ(win.FormStyle(), fsStayOnTop);

    Tgifdownload gif;
    EXPECT_EQ(gif.ProgressBar1->BoundsRect(), Rect(108, 21, 240, 37));
    EXPECT_EQ(gif.ProgressBar1->Max(), 100);
    EXPECT_EQ(gif.Label2->BoundsRect(), Rect(3, 21, 95, 36));

    TForm3 alert;
    // The alert reads from the top in this order.
    std::vector<TControl*> order = {alert.Label3, alert.Label1, alert.Label5, alert.Label4, alert.Label6,
        alert.Label7, alert.Label8, alert.Label2, alert.Label9, alert.Button1};
    // Each control must sit strictly lower than the one before it: nine comparisons for the ten
    // entries.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_GT(order[i]->Top(), order[i - 1]->Top()) << order[i]->Name;
    EXPECT_EQ(alert.Label3->Font().Color, clRed);
    EXPECT_EQ(alert.Label8->Font().Style, TFontStyles(fsBold));
}

// The transfers that later work runs rely on these stored settings: the list pages come back
// as text, pictures and the news go to their body file.
TEST_F(DialogTest, HttpComponentsAsStored)
{
    // The expected settings of one window's transfer component.
    struct Case {
        const char* name;
        TNMHTTP* http;
        int port;
        bool fileMode;
        String body;
        bool errorEvents;
        bool progress;
    };
    Tgifdownload gif;
    Tgetcset caller;
    Tgetbings shouts;
    Tgetaset host;
    TForm2 news;
    // The fetcher and news use file mode with port 0, and the three list windows use port 80 with
    // Default.htm. Only news has no packet-received handler.
    const Case cases[] = {
        {"gifdownload", gif.NMHTTP1.get(), 0, true, "Default.gif", true, true},
        {"getcset", caller.NMHTTP1.get(), 80, false, "Default.htm", true, true},
        {"getbings", shouts.NMHTTP1.get(), 80, false, "Default.htm", true, true},
        {"getaset", host.NMHTTP1.get(), 80, false, "Default.htm", true, true},
        {"Form2", news.NMHTTP1.get(), 0, true, "Default.rtf", true, false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.http, nullptr) << c.name;
        EXPECT_EQ(c.http->Port, c.port) << c.name;
        EXPECT_EQ(c.http->InputFileMode, c.fileMode) << c.name;
        EXPECT_EQ(c.http->Body, c.body) << c.name;
        EXPECT_EQ(c.http->ReportLevel, 0) << c.name;
        // Every one of the five must have a success handler, whatever its error handlers.
        EXPECT_TRUE(bool(c.http->OnSuccess)) << c.name;
        EXPECT_EQ(bool(c.http->OnFailure), c.errorEvents) << c.name;
        EXPECT_EQ(bool(c.http->OnConnectionFailed), c.errorEvents) << c.name;
        EXPECT_EQ(bool(c.http->OnInvalidHost), c.errorEvents) << c.name;
        EXPECT_EQ(bool(c.http->OnPacketRecvd), c.progress) << c.name;
    }
    // Only the fetcher has a header file, so only its Header is checked.
    EXPECT_EQ(gif.NMHTTP1->Header, "Head.txt");
}

// What the window's own button (or its close box) leaves behind.
struct CloseCase {
    const char* name;
    std::function<std::unique_ptr<TForm>()> make;
    std::function<void(TForm&)> close;
};

// A real left click on the Qt widget, so the button's click handler runs as it does for a player.
void Press(TControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton); }

std::vector<CloseCase> Closers()
{
    // Closing through Qt is what the title-bar close box does; it must leave the window hidden
    // just as the buttons do.
    auto closeBox = [](TForm& f) { f.Widget()->close(); };
    return {
        {"getcset", Maker<Tgetcset>(), [](TForm& f) { Press(static_cast<Tgetcset&>(f).CloseButton); }},
        {"getbings", Maker<Tgetbings>(), [](TForm& f) { Press(static_cast<Tgetbings&>(f).CloseButton); }},
        {"getaset", Maker<Tgetaset>(), [](TForm& f) { Press(static_cast<Tgetaset&>(f).CloseButton); }},
        {"getaset close box", Maker<Tgetaset>(), closeBox},
        {"Form2 close box", Maker<TForm2>(), closeBox},
        {"winners close box", Maker<Twinners>(), closeBox},
        {"AboutDialog", Maker<TAboutDialog>(), [](TForm& f) { Press(static_cast<TAboutDialog&>(f).OKBtn); }},
        {"marketdialog", Maker<Tmarketdialog>(), [](TForm& f) { Press(static_cast<Tmarketdialog&>(f).OKBtn); }},
        {"AliasConfirm", Maker<TAliasConfirm>(), [](TForm& f) { Press(static_cast<TAliasConfirm&>(f).CancelBtn); }},
        {"Form3", Maker<TForm3>(), [](TForm& f) { Press(static_cast<TForm3&>(f).Button1); }},
    };
}

TEST_F(DialogTest, CloseAndOkButtonsHideTheWindow)
{
    // Each window is shown, closed, checked through both flags and shown again, so closing hides
    // it without destroying it.
    for (const CloseCase& c : Closers()) {
        auto form = c.make();
        form->Show();
        ASSERT_TRUE(form->Widget()->isVisible()) << c.name;
        c.close(*form);
        EXPECT_FALSE(form->Visible()) << c.name;
        EXPECT_FALSE(form->Widget()->isVisible()) << c.name;
        form->Show();   // and it comes back when shown again
        EXPECT_TRUE(form->Widget()->isVisible()) << c.name;
    }
    // No closer may raise a message.
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(DialogTest, ButtonsHideEvenWithoutMainWindow)
{
    // The handlers run with no main window at all; each of the ten must still hide its window and
    // raise no message.
    MainState = nullptr;
    for (const CloseCase& c : Closers()) {
        auto form = c.make();
        form->Show();
        c.close(*form);
        EXPECT_FALSE(form->Visible()) << c.name;
    }
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(DialogTest, SoundSetCloseButtonsClearTheMute)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TForm>()> make;
        std::function<TButton*(TForm&)> button;
    } cases[] = {
        {"getcset", Maker<Tgetcset>(), [](TForm& f) { return static_cast<Tgetcset&>(f).CloseButton; }},
        {"getbings", Maker<Tgetbings>(), [](TForm& f) { return static_cast<Tgetbings&>(f).CloseButton; }},
        {"getaset", Maker<Tgetaset>(), [](TForm& f) { return static_cast<Tgetaset&>(f).CloseButton; }},
    };
    for (const Case& c : cases) {
        auto form = c.make();
        form->Show();
        // Set after Show, so the false read afterwards can come only from the button press.
        main.SoundsMuted = true;
        Press(c.button(*form));
        EXPECT_FALSE(main.SoundsMuted) << c.name;
    }
}

TEST_F(DialogTest, ClosingTheCallerDialogShowsItsCloseButtonAgain)
{
    Tgetcset d;
    d.Show();
    // Hidden after Show; closing through the close box must make the button visible again.
    d.CloseButton->Hide();   // as during a package download
    d.Widget()->close();
    EXPECT_TRUE(d.CloseButton->Visible());
}

TEST_F(DialogTest, AlertButtonStartsTheRetryCountAgain)
{
    TForm3 alert;
    alert.Show();
    // Any nonzero count will do; pressing the alert's button must bring it back to 0.
    main.ConnectRetries = 91;
    Press(alert.Button1);
    EXPECT_EQ(main.ConnectRetries, 0);
}

// Winners' Left is main's Left and its Top is main's Top plus 48: 50 gives 98, and 9 gives 57. The
// player's move to (400,400) is undone at the next Show, while GameId and the captions survive
// hide and show.
TEST_F(DialogTest, WinnersOpenUnderTheMainWindowsTopEveryTime)
{
    Twinners w;
    w.GameId = "123456";
    w.wc1->SetCaption("Ann");
    w.Show();
    EXPECT_EQ(w.Left(), 100);
    EXPECT_EQ(w.Top(), 98);
    w.Hide();
    w.SetBounds(400, 400, w.Width(), w.Height());   // moved by the player
    main.SetBounds(7, 9, 640, 525);
    w.Show();
    EXPECT_EQ(w.Left(), 7);
    EXPECT_EQ(w.Top(), 57);
    EXPECT_EQ(w.GameId, "123456");
    EXPECT_EQ(w.wc1->Caption(), "Ann");
}

TEST_F(DialogTest, FetcherStandsBelowTheMainWindow)
{
    Tgifdownload g;
    g.Show();
    // Main stands at (100,50): the fetcher takes main's Left, and its Top of 480 is 430 below
    // main's top.
    EXPECT_EQ(g.Left(), 100);
    EXPECT_EQ(g.Top(), 480);
}

TEST_F(DialogTest, AliasWindowShowsTheCurrentAliasEachTime)
{
    TAliasConfirm a;
    main.Alias = "LuckyAnn";
    a.Show();
    // Label2 is read from main.Alias at each Show, so changing the alias between showings changes
    // the label.
    EXPECT_EQ(a.Label2->Caption(), "LuckyAnn");
    a.Hide();
    main.Alias = "Bob";
    a.Show();
    EXPECT_EQ(a.Label2->Caption(), "Bob");
}

TEST_F(DialogTest, StartUpCreatesTheTenHiddenAndKeepsThem)
{
    // Fills the ten global window pointers; the set of size 10 proves all ten are distinct
    // objects.
    CreateDialogWindows();
    std::vector<TForm*> all = {AboutDialog, marketdialog, Form2, AliasConfirm, gifdownload, getcset,
        getbings, winners, getaset, Form3};
    for (TForm* f : all) {
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->Visible()) << f->Name;
    }
    EXPECT_EQ(std::set<TForm*>(all.begin(), all.end()).size(), 10u);
    TForm* before = winners;
    winners->GameId = "777777";
    // A second call keeps the existing windows: the same pointer and the GameId set in between are
    // still there.
    CreateDialogWindows();
    EXPECT_EQ(winners, before);
    EXPECT_EQ(winners->GameId, "777777");
    // Destroying clears all ten pointers to null.
    DestroyDialogWindows();
    EXPECT_TRUE(!AboutDialog && !marketdialog && !Form2 && !AliasConfirm && !gifdownload && !getcset &&
        !getbings && !winners && !getaset && !Form3);
}

}
