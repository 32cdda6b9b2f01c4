// A news document far larger than a page (millions of empty paragraphs, one paragraph of endless
// runs) at the first login: the news shows what fits with a line saying the rest was left out,
// the login goes on to the waiting channel, and the cached copy is shown the same way next time.
#include "cardhost.h"

#include "dialogs/welcome.h"
#include "httpresponder.h"
#include "ui/rtf.h"

#include <QTimer>

namespace {
std::string Repeat(const std::string& piece, size_t times)
{
    std::string s;
    s.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

class NewsFlood : public CardHost {
protected:
    // The first login with the given news document; the login must go on past it, and the news
    // shows what fits, cut, with the line under it, fetched and again from the cache.
    void LogInWithNews(const std::string& body, const String& firstLine)
    {
        ASSERT_LE(body.size(), kNewsMaxBytes);
        news.Route("/news/today.rtf", {200, body});
        f->WebServer = news.HostPort();
        f->NewsUrl = news.Url("/news/today.rtf");
        f->LastNewsUrl = "";
        LogIn();
        // The login went on past the news: the countdown runs and the waiting channel is open.
        EXPECT_TRUE(f->LoggedIn);
        EXPECT_TRUE(f->Timer1->Enabled());
        EXPECT_EQ(f->status->Caption(), GetText(1312));
        EXPECT_TRUE(WaitFor([&] { return wait.Accepted() == 1; }));
        for (const auto& m : App().Messages())
            ADD_FAILURE() << "a box: " << m.Text;
        EXPECT_TRUE(Form2->Visible());
        ShownCut("fetched", firstLine);
        EXPECT_EQ(f->LastNewsUrl, f->NewsUrl);
        // Shown again from the cache, within the same bounds.
        Form2->Hide();
        const size_t fetches = news.Requests().size();
        Form2->Show();
        EXPECT_EQ(news.Requests().size(), fetches);
        ShownCut("from the cache", firstLine);
        Serve("PPL!S6", TenSlots("1000"));
        EXPECT_TRUE(f->CardPanels[1]->bingoCards[1]->facesLoaded);
    }
    void ShownCut(const char* when, const String& firstLine)
    {
        TStrings& lines = Form2->RichEdit1->Lines;
        ASSERT_GE(lines.Count(), 2) << when;
        EXPECT_EQ(lines[lines.Count() - 1], kNewsCutLine) << when;
        EXPECT_EQ(lines[0].substr(0, firstLine.size()), firstLine) << when;
        EXPECT_LE(size_t(lines.Count()), kRtfMaxParagraphs + 1) << when;
        EXPECT_LE(lines.Text().size(), kRtfMaxCharacters + 2 * (kRtfMaxParagraphs + 1) + 80) << when;
    }
    HttpResponder news;
};
}

TEST_F(NewsFlood, FourMillionEmptyParagraphs)
{
    LogInWithNews("{\\rtf1 " + Repeat("\\par", 4000000) + "}", "");
}

TEST_F(NewsFlood, OneParagraphOf800000Runs)
{
    LogInWithNews("{\\rtf1 " + Repeat("{\\b ab}{\\i cd}", 400000) + "\\par}", "abcd");
}

// A news page that fits is shown whole, with no line under it.
TEST_F(NewsFlood, ADocumentThatFitsHasNoCutLine)
{
    news.Route("/news/today.rtf", {200, "{\\rtf1 " + Repeat("{\\b Big} news\\par ", 300) + "}"});
    f->WebServer = news.HostPort();
    f->NewsUrl = news.Url("/news/today.rtf");
    f->LastNewsUrl = "";
    LogIn();
    ASSERT_TRUE(Form2->Visible());
    EXPECT_EQ(Form2->RichEdit1->Lines.Count(), 300);
    EXPECT_EQ(Form2->RichEdit1->Lines[299], "Big news");
}

// The news server is slow: the login has gone on to the waiting channel while the news still
// comes, and the news is shown when it has come.
TEST_F(NewsFlood, ASlowNewsServerDoesNotHoldUpTheLogin)
{
    HttpReply slow{200, "{\\rtf1 Late news\\par}"};
    slow.DelayMs = 1500;
    news.Route("/news/today.rtf", slow);
    f->WebServer = news.HostPort();
    f->NewsUrl = news.Url("/news/today.rtf");
    f->LastNewsUrl = "";
    // Looked at while the news is on its way.
    bool loginWentOn = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (Form2->NMHTTP1->Connected() && wait.Accepted() == 1 && f->Timer1->Enabled() && f->LoggedIn)
            loginWentOn = true;
    });
    look.start(10);
    LogIn();
    EXPECT_TRUE(WaitFor([&] { return Form2->RichEdit1->Text() == "Late news\r\n"; }, 10000));
    EXPECT_TRUE(loginWentOn);
    EXPECT_EQ(f->LastNewsUrl, f->NewsUrl);
}
