// The news window and the file fetcher receive into files of their own: at the first login both
// can run at once, and a picture named "default.gif" is fetched beside the news document.
#include "../game/clientfixture.h"
#include "httpresponder.h"
#include "waitfor.h"

#include "dialogs/gifdown.h"
#include "dialogs/welcome.h"

#include <QTimer>
#include <filesystem>
#include <functional>

namespace {
namespace fs = std::filesystem;

// Runs action once condition holds, checked every few milliseconds by whichever event loop runs
// (the nested loops of the transfers too).
void When(std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, action] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// A reply that sends its length and the first part of the body, then waits for SendHeld.
HttpReply FirstPart(const String& body, size_t part)
{
    HttpReply r;
    r.Body = body;
    r.SendBodyBytes = static_cast<long long>(part);
    r.End = HttpReply::Ending::Hold;
    return r;
}

String NewsDocument()
{
    String rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 200; ++i)
        rtf += "News line " + IntToStr(i) + ".\\par ";
    return rtf + "}";
}

class TempFiles : public ClientFixture {
protected:
    bool Exists(const String& name) const { return fs::exists(fs::path(dir.File(name))); }
};
}

TEST_F(TempFiles, NamesOfTheNewsAndOfAFetchedPictureNeverMeet)
{
    for (const char* picture : {"default.gif", "default.jpg", "Default.GIF", "default.rtf.gif", "a.b.gif"})
        EXPECT_NE(FetchTempName(picture), kNewsTempFile) << picture;
    EXPECT_NE(String(kNewsTempFile), kNewsFile);
}

// The news is half received when the fetcher starts on "default.gif"; both halves wait in their
// own files, and each document arrives whole in its own place.
TEST_F(TempFiles, NewsAndAPictureNamedDefaultArriveWholeWhenFetchedAtOnce)
{
    InstallShippedPictures();
    Start();
    HttpResponder news, images;
    const String document = NewsDocument();
    const String picture = ShippedFile("logo.gif");
    ASSERT_GT(picture.size(), 2000u);
    news.Route("/news/today.rtf", FirstPart(document, document.size() / 2));
    images.Route("/images/default.gif", FirstPart(picture, picture.size() / 2));
    Form1->NewsUrl = news.Url("/news/today.rtf");
    Form1->ImageHost = images.HostPort();

    bool bothWaiting = false, fetched = false;
    When([&] { return news.Held() == 1 && Exists(kNewsTempFile); }, [&] {
        When([&] { return images.Held() == 1 && Exists("default.tmp"); }, [&] {
            bothWaiting = Exists(kNewsTempFile) && Exists("default.tmp");
            news.SendHeld(document.substr(document.size() / 2));
            news.CloseHeld();
            // The picture's rest follows once the news has had time to arrive.
            QTimer::singleShot(100, [&] {
                images.SendHeld(picture.substr(picture.size() / 2));
                images.CloseHeld();
            });
        });
        gifdownload->Download("default.gif", fkAdSpace1);
        fetched = true;
    });
    Form2->Show();
    ASSERT_TRUE(WaitFor([&] { return fetched; }));
    EXPECT_TRUE(bothWaiting);
    for (const auto& m : App().Messages())
        ADD_FAILURE() << "box: " << m.Text;
    EXPECT_EQ(dir.Read(kNewsFile), document);
    EXPECT_EQ(Form1->LastNewsUrl, Form1->NewsUrl);
    EXPECT_TRUE(Form2->RichEdit1->Text().rfind("News line 0.\r\n", 0) == 0);
    EXPECT_EQ(dir.Read("default.gif"), picture);
    EXPECT_EQ(Form1->adspace1->Picture.FileName(), "default.gif");
    EXPECT_FALSE(Form1->adspace1->Picture.Empty());
    EXPECT_FALSE(Exists(kNewsTempFile));
    EXPECT_FALSE(Exists("default.tmp"));
}
