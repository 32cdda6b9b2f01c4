// The news window: the cache rule over real HTTP on loopback, a failed or cut fetch keeping the
// cached document, and a document written by a word processor (pandoc, made by the test set-up)
// shown with its formatting.
#include "../game/clientfixture.h"
#include "filesizelimit.h"
#include "httpresponder.h"

#include "dialogs/welcome.h"
#include "lineserver.h"

#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// The news document pandoc wrote from tools/testhost/news.md.
String WordProcessorNews()
{
    const String path = PL_TESTHOST_NEWS;
    if (path.empty() || !fs::exists(path))
        ADD_FAILURE() << "pandoc is needed for the news document (scripts/setup.sh installs it)";
    return ReadFileBytes(path);
}

HttpReply Ok(const String& body, int delayMs = 0)
{
    HttpReply r;
    r.Body = body;
    r.DelayMs = delayMs;
    return r;
}

const char* kOldNews = "{\\rtf1\\ansi Old news\\par}";
const char* kNewNews = "{\\rtf1\\ansi {\\b Fresh} news\\par}";

class News : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        Start();
        news.Route("/news/today.rtf", Ok(kNewNews));
        Form1->NewsUrl = news.Url("/news/today.rtf");
    }
    bool Cached() const { return fs::exists(fs::path(dir.File("default.rtf"))); }
    String CachedText() const { return dir.Read("default.rtf"); }
    String Settings() const { return dir.Read("defaults.cfg"); }
    bool TempLeft() const { return fs::exists(fs::path(dir.File(kNewsTempFile))); }
    bool ErrorShown() const
    {
        for (const auto& m : App().Messages())
            if (m.IsError)
                return true;
        return false;
    }
    // The runs of the shown document whose text holds the piece.
    std::vector<RtfRun> RunsWith(const QString& piece) const
    {
        std::vector<RtfRun> found;
        for (const RtfParagraph& p : Form2->RichEdit1->Document().Paragraphs)
            for (const RtfRun& r : p.Runs)
                if (r.Text.contains(piece))
                    found.push_back(r);
        return found;
    }

    HttpResponder news;
};

TEST_F(News, TheSameAddressShowsTheCachedDocumentWithoutAFetch)
{
    dir.Write("default.rtf", kOldNews);
    Form1->LastNewsUrl = Form1->NewsUrl;
    Form2->Show();
    EXPECT_EQ(Form2->RichEdit1->Text(), "Old news\r\n");
    EXPECT_TRUE(news.Requests().empty());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(News, ANewAddressOrAMissingFileIsFetchedShownAndRemembered)
{
    struct Case {
        const char* what;
        bool sameAddress;
    };
    for (const Case c : {Case{"new address", false}, Case{"same address, file gone", true}}) {
        fs::remove(fs::path(dir.File("default.rtf")));
        Form1->LastNewsUrl = c.sameAddress ? Form1->NewsUrl : String("http://old.example/news.rtf");
        const size_t before = news.Requests().size();
        news.Route("/news/today.rtf", Ok(kNewNews, 150));
        String whileWaiting;
        QTimer::singleShot(50, [&] { whileWaiting = Form2->RichEdit1->Text(); });
        Form2->Show();
        EXPECT_EQ(whileWaiting, "Downloading Latest News Info. Please wait...\r\n") << c.what;
        ASSERT_EQ(news.Requests().size(), before + 1) << c.what;
        EXPECT_EQ(news.Requests().back().Path, "/news/today.rtf") << c.what;
        EXPECT_EQ(Form2->RichEdit1->Text(), "Fresh news\r\n") << c.what;
        EXPECT_EQ(CachedText(), kNewNews) << c.what;
        EXPECT_FALSE(TempLeft()) << c.what;
        EXPECT_EQ(Form1->LastNewsUrl, Form1->NewsUrl) << c.what;
        EXPECT_NE(Settings().find("V5:" + Form1->NewsUrl + "#"), String::npos) << Settings();
        EXPECT_TRUE(Form2->Visible()) << c.what;
        Form2->Hide();
    }
    EXPECT_TRUE(App().Messages().empty());
}

// A failed or cut fetch keeps the cached news and the address it came from; the next showing
// tries again.
TEST_F(News, AFailedFetchKeepsTheCachedNews)
{
    const String refused = "http://127.0.0.1:" + IntToStr(RefusingPort()) + "/news.rtf";
    HttpReply notFound;
    notFound.Status = 404;
    notFound.Body = "<html>Not Found</html>";
    HttpReply cut;
    cut.Body = "{\\rtf1 half a docu";
    cut.SendLength = false;
    cut.Headers = {{"Content-Length", "4000"}};
    news.Route("/news/missing.rtf", notFound);
    news.Route("/news/cut.rtf", cut);
    // The shipped news document, its reply without a length closed at 236 of its 394 bytes: the
    // close ends the body, and only the document's groups, never closed, tell that it is cut.
    const String document = ShippedFile("host/news/default.rtf");
    ASSERT_EQ(document.size(), 394u);
    HttpReply cutWithoutLength;
    cutWithoutLength.Body = document.substr(0, 236);
    cutWithoutLength.SendLength = false;
    news.Route("/news/cut-without-length.rtf", cutWithoutLength);
    HttpReply whole;
    whole.Body = document;
    news.Route("/news/whole.rtf", whole);
    // A server that sends the news address on to itself: the redirects never end.
    HttpReply loop{302, "<html>Moved</html>"};
    loop.Headers.push_back({"Location", "/news/loop.rtf"});
    news.Route("/news/loop.rtf", loop);
    struct Case {
        const char* what;
        String url;
        const char* message;
        bool componentError;
        bool fullDisk = false;
    };
    const Case cases[] = {
        {"404", news.Url("/news/missing.rtf"), "Failed to download the latest Bingo News - Connect Failure", false},
        // The component ends a reply cut short as a failed connection.
        {"cut short", news.Url("/news/cut.rtf"), "Unable to get the latest Bingo News - Connection Failed", true},
        {"refused", refused, "Unable to get the latest Bingo News - Connection Failed", true},
        {"unknown host", "http://no-such-host.invalid/news.rtf", "Failed to download the latest Bingo News - Invalid Host", true},
        {"cut without a length", news.Url("/news/cut-without-length.rtf"),
            "Unable to get the latest Bingo News - Connection Failed", false},
        // The whole document, on a disk that takes 100 bytes of it: the write fails only when the
        // file is closed, and the component's error names the body file.
        {"a full disk", news.Url("/news/whole.rtf"), "Unable to get the latest Bingo News - Connection Failed", true,
            true},
        // Answered, with nothing but redirects: told as any reply that led nowhere, in one box.
        {"a redirect loop", news.Url("/news/loop.rtf"), "Failed to download the latest Bingo News - Connect Failure",
            false},
    };
    for (const Case& c : cases) {
        App().ClearMessages();
        dir.Write("default.rtf", kOldNews);
        Form1->LastNewsUrl = "http://old.example/news.rtf";
        Form1->NewsUrl = c.url;
        {
            std::optional<ScopedFileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(100);
            Form2->Show();
        }
        ASSERT_FALSE(Boxes().empty()) << c.what;
        EXPECT_EQ(Boxes()[0], c.message) << c.what;
        EXPECT_EQ(ErrorShown(), c.componentError) << c.what;
        EXPECT_EQ(Boxes().size(), c.componentError ? 2u : 1u) << c.what;
        EXPECT_FALSE(Form2->Visible()) << c.what;
        EXPECT_EQ(CachedText(), kOldNews) << c.what;
        EXPECT_FALSE(TempLeft()) << c.what;
        EXPECT_EQ(Form1->LastNewsUrl, "http://old.example/news.rtf") << c.what;
        if (c.fullDisk) {
            ASSERT_GE(App().Messages().size(), 2u);
            EXPECT_EQ(App().Messages()[1].Text,
                "HTTP error: cannot write the body file default.rtf.tmp (File too large)") << c.what;
        }
    }
    // The whole document, without a length too, is taken.
    App().ClearMessages();
    news.Route("/news/whole.rtf", [&] {
        HttpReply r = whole;
        r.SendLength = false;
        return r;
    }());
    Form1->NewsUrl = news.Url("/news/whole.rtf");
    Form2->Show();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CachedText(), document);
    EXPECT_EQ(Form1->LastNewsUrl, Form1->NewsUrl);
    Form2->Hide();
    // The next showing fetches again.
    const size_t before = news.Requests().size();
    Form1->NewsUrl = news.Url("/news/missing.rtf");
    Form2->Show();
    EXPECT_EQ(news.Requests().size(), before + 1);
}

TEST_F(News, AnEmptyAddress)
{
    Form1->NewsUrl = "";
    Form1->LastNewsUrl = "";
    dir.Write("default.rtf", kOldNews);
    Form2->Show();
    EXPECT_EQ(Form2->RichEdit1->Text(), "Old news\r\n");
    Form2->Hide();
    // Without the file the fetch of no address fails before any request.
    fs::remove(fs::path(dir.File("default.rtf")));
    Form1->LastNewsUrl = "";
    App().ClearMessages();
    Form2->Show();
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(Form1->LastNewsUrl, "");
    EXPECT_TRUE(news.Requests().empty());
}

TEST_F(News, AWordProcessorDocumentShowsWithItsFormatting)
{
    const String rtf = WordProcessorNews();
    news.Route("/news/today.rtf", Ok(rtf));
    Form2->Show();
    ASSERT_EQ(CachedText(), rtf);
    const QString text = Form2->RichEdit1->Document().PlainText();
    EXPECT_TRUE(text.startsWith("KAVO Bingo News\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Caf\u00e9 prizes for the first 100 players \u2014 see the game site for the rules.")))
        << text.toStdString();
    EXPECT_FALSE(text.contains("HYPERLINK"));   // the field's instruction is not shown
    EXPECT_FALSE(text.contains("Helvetica"));   // nor the font table

    struct Look {
        const char* piece;
        bool bold, italic, underline;
        bool hasColor;
        TColor color;
        int halfPoints;
    };
    const Look looks[] = {
        {"KAVO Bingo News", true, false, false, false, clBlack, 36},
        {"new season", true, false, false, false, clBlack, 0},
        {"every few minutes", false, true, false, false, clBlack, 0},
        {"Jackpot night:", false, false, false, true, clRed, 0},
        {"Bingo Bob", false, false, false, true, clBlue, 0},
        {"warm voice", false, false, true, false, clBlack, 0},
        {"fun bingo shouts", true, true, false, false, clBlack, 0},
        {"the game site", false, false, true, false, clBlack, 0},
        {"every Friday", false, false, false, false, clBlack, 0},
    };
    for (const Look& l : looks) {
        const std::vector<RtfRun> runs = RunsWith(l.piece);
        ASSERT_EQ(runs.size(), 1u) << l.piece;
        const RtfRun& r = runs[0];
        EXPECT_EQ(r.Bold, l.bold) << l.piece;
        EXPECT_EQ(r.Italic, l.italic) << l.piece;
        EXPECT_EQ(r.Underline, l.underline) << l.piece;
        EXPECT_EQ(r.HasColor, l.hasColor) << l.piece;
        if (l.hasColor) {
            EXPECT_EQ(r.Color, l.color) << l.piece;
        }
        EXPECT_EQ(r.HalfPoints, l.halfPoints) << l.piece;
    }
    // The bullet list keeps its bullets, one item a line.
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u2022\tBingo Bob, a new caller with a warm voice\n")));
}
}

// The news window's own bound against a host that sends past it: a document of one byte more
// is refused (its length announced or not) and the cached news stays; one at the bound is
// taken.
TEST_F(News, ADocumentPastTheBoundIsRefusedAndOneAtItIsTaken)
{
    const int64_t bound = Form2->NMHTTP1->MaxBodyBytes;
    ASSERT_GT(bound, 0);
    auto padded = [](int64_t size) {
        String body = kNewNews;
        body.resize(size_t(size), ' ');
        return body;
    };
    for (const BoundReply& c : RepliesAtTheBound(bound)) {
        SCOPED_TRACE(c.What);
        App().ClearMessages();
        dir.Write("default.rtf", kOldNews);
        Form1->LastNewsUrl = "http://old.example/news.rtf";
        HttpReply r = Ok(padded(c.Size));
        r.SendLength = c.SendLength;
        news.Route("/news/today.rtf", r);
        Form2->Show();
        EXPECT_FALSE(TempLeft());
        if (c.Taken) {
            EXPECT_EQ(int64_t(fs::file_size(fs::path(dir.File("default.rtf")))), bound);
            EXPECT_EQ(Form1->LastNewsUrl, Form1->NewsUrl);
            EXPECT_TRUE(Boxes().empty());
        } else {
            ASSERT_FALSE(Boxes().empty());
            EXPECT_EQ(Boxes()[0], "Unable to get the latest Bingo News - Connection Failed");
            EXPECT_EQ(CachedText(), kOldNews);
            EXPECT_EQ(Form1->LastNewsUrl, "http://old.example/news.rtf");
            EXPECT_FALSE(Form2->Visible());
        }
        Form2->Hide();
    }
}
