// Message boxes and the default error box: outside text shown as it stands, one open box per
// source however fast a peer sends, a bounded depth of nested boxes, and a bounded record.
#include "core/application.h"
#include "core/clock.h"
#include "core/exceptions.h"
#include "lineserver.h"
#include "modalbox.h"
#include "net/basicclientsocket.h"
#include "ui/forms.h"
#include "ui/graphics.h"
#include "ui/stdctrls.h"
#include "waitfor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {
const char* const kHtmlAlias = "<a href='file:///etc/passwd'><h1>ACCOUNT LOCKED</h1></a>";

// Records every address that a click would hand to the desktop opener.
class OpenRecorder : public QObject {
    Q_OBJECT
public:
    OpenRecorder()
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenRecorder() override
    {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QString> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString()); }
};

// What the real box on the screen shows: its label's text and format, after a click on every
// part of the label; then the box is closed with its default button.
struct ShownBox {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    bool seen = false;
};

ShownBox ShowRealBox(const std::function<void()>& show)
{
    ShownBox shown;
    ScopedAnswerer onScreen(TApplication::Answerer{});   // no answerer: the real box
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            shown.text = label->text();
            shown.format = label->textFormat();
            for (int x = 2; x < label->width(); x += 6)
                for (int y = 2; y < label->height(); y += 6)
                    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
        }
        shown.seen = true;
        box->accept();
    });
    poll.start();
    show();
    return shown;
}

// Columns of a painted widget that hold ink (pixels that differ from the top-left one).
int InkWidth(QWidget* w)
{
    const QImage img = w->grab().toImage();
    const QRgb ground = img.pixel(0, 0);
    int first = img.width(), last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != ground) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : last - first + 1;
}
}

// A host's alias built as markup reaches a box as it stands, and a click on it opens nothing.
TEST(MessageBoxes, HostTextIsShownLiterallyWithNoLink)
{
    App().ClearMessages();
    App().Title = "KAVO Bingo";
    OpenRecorder opener;
    struct Case {
        const char* name;
        std::function<void()> show;
    } cases[] = {
        {"message box", [] { ShowMessage(String("Welcome ") + kHtmlAlias); }},
        {"error box", [] { Dispatch([] { throw EConvertError(String("'") + kHtmlAlias + "' is not a valid integer value"); }); }},
        {"question", [] { App().MessageBox(kHtmlAlias, "Upgrade", mbYesNo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownBox shown = ShowRealBox(c.show);
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_TRUE(shown.text.contains(QString::fromLatin1(kHtmlAlias)));
    }
    EXPECT_TRUE(opener.opened.empty()) << opener.opened.front().toStdString();
}

// Host text holding a zero byte is shown whole, in every kind of box and on a canvas: what
// follows the zero byte is not cut off.
TEST(MessageBoxes, TextWithAZeroByteIsShownWhole)
{
    App().ClearMessages();
    const String text("Welcome Ann\0 and the rest of the line", 37);
    struct Case {
        const char* name;
        std::function<void()> show;
    } cases[] = {
        {"message box", [&] { ShowMessage(text); }},
        {"error box", [&] { Dispatch([&] { throw EConvertError("'" + text + "' is not a valid integer value"); }); }},
        {"question", [&] { App().MessageBox(text, "Upgrade", mbYesNo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownBox shown = ShowRealBox(c.show);
        ASSERT_TRUE(shown.seen);
        EXPECT_TRUE(shown.text.contains("and the rest of the line")) << shown.text.toStdString();
    }
    EXPECT_NE(App().LastError().find("the rest of the line"), String::npos);

    // On a canvas: the text after the zero byte takes its room and its ink.
    auto paint = [](const String& t) {
        QImage img(400, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        TCanvas canvas(&p);
        canvas.Brush.Style = bsClear;
        canvas.Font.Color = clBlack;
        canvas.TextOut(2, 2, t);
        p.end();
        return img;
    };
    TCanvas measure;
    EXPECT_GT(measure.TextWidth(text), measure.TextWidth("Welcome Ann") * 2);
    EXPECT_NE(paint(text), paint("Welcome Ann")) << "the rest of the line is painted";
}

// Labels and hints draw the same text as text: all of it, tags and all, in the label's own size.
TEST(MessageBoxes, LabelsAndHintsShowMarkupAsText)
{
    TForm form;
    form.SetBounds(0, 0, 600, 100);
    TLabel* label = new TLabel(&form);
    label->SetBounds(4, 4, 10, 10);
    label->SetAutoSize(true);
    label->SetCaption(kHtmlAlias);
    label->SetHint(kHtmlAlias);
    form.Show();
    const int literal = QFontMetrics(label->Widget()->font()).horizontalAdvance(QString::fromLatin1(kHtmlAlias));
    // Drawn as markup, only "ACCOUNT LOCKED" would show, far narrower than the whole text.
    EXPECT_GT(InkWidth(label->Widget()), literal * 8 / 10);
    QTextDocument tip;
    const QString shownTip = label->Widget()->toolTip();
    if (Qt::mightBeRichText(shownTip))
        tip.setHtml(shownTip);
    else
        tip.setPlainText(shownTip);
    EXPECT_EQ(tip.toPlainText(), QString::fromLatin1(kHtmlAlias));
    EXPECT_EQ(label->Hint(), kHtmlAlias);
    label->SetHint("Click to buy");
    EXPECT_EQ(label->Widget()->toolTip(), "Click to buy");
}

namespace {
// A client socket on its own line server; every line its handler gets raises an error.
struct BadChannel {
    BadChannel()
    {
        client.Address = "127.0.0.1";
        client.Port = server.PortText();
        client.OnConnect = [this](TBasicClientSocket*, TLineSocket* s) {
            if (s->LastError() != 0)
                return;
            s->OnLine = [this](const String& line) {
                ++lines;
                if (line.rfind("PPL", 0) == 0)
                    throw EConvertError("'" + line.substr(0, 12) + "' is not a valid integer value");
            };
        };
        client.Open();
        connected = WaitFor([&] { return server.Accepted() == 1 && client.Socket()->Connected(); });
    }
    LineServer server;
    TBasicClientSocket client;
    bool connected = false;
    int lines = 0;
};
}

// A peer that sends bad line after bad line while the first error box stays open gets that one
// box and no more; the lines are still read, another source still gets its own box, and once
// the box is answered the channel is served as before.
TEST(MessageBoxes, OneSourceHasOneBoxOpenWhateverItSends)
{
    ManualClock clock;
    Clock::Install(&clock);
    App().ClearMessages();
    BadChannel ch;
    ASSERT_TRUE(ch.connected);
    TTimer ticker(1000);
    int ticks = 0;
    ticker.OnTimer = [&] {
        if (++ticks == 2)
            throw ERangeError();
    };
    int mostOpen = 0;
    int heldSeen = 0;
    App().OnHeldBack = [&](const MessageRecord&, int held) { heldSeen = held; };
    bool allRead = false;
    ScopedAnswerer answer([&](const MessageRecord& box) {
        mostOpen = std::max(mostOpen, App().OpenBoxes());
        if (box.Text == "'PPLACKBUYx' is not a valid integer value") {
            ticker.SetEnabled(true);
            allRead = KeepOpenUntil([&] {
                const bool read = ch.lines == 8000 && App().HeldBackCount() == 8000;
                if (read && ticks < 3)
                    clock.Advance(1000);
                return read && ticks >= 3;
            }, 60000);
            ticker.SetEnabled(false);
        }
        return int(mrOk);
    });
    std::string flood;
    for (int i = 0; i < 8000; ++i)
        flood += "PPLACKBUYx\r\n";
    flood += "PPLACKWAT" + std::string(2100, 'x') + "\r\n";   // too long: the read buffer error
    ch.server.Send(flood);
    ASSERT_TRUE(WaitFor([&] { return allRead && App().OpenBoxes() == 0; }, 60000));
    // One box for the channel, one for the timer inside it; every other error was held back.
    EXPECT_EQ(App().Messages().size(), 2u);
    EXPECT_EQ(App().Messages()[0].Text, "'PPLACKBUYx' is not a valid integer value");
    EXPECT_EQ(App().Messages()[1].Text, "Range check error");
    EXPECT_EQ(mostOpen, 2);
    EXPECT_EQ(App().HeldBackCount(), 8000);
    EXPECT_EQ(heldSeen, 8000);
    ch.server.SendLine("PPLACKBUYy");
    ASSERT_TRUE(WaitFor([&] { return App().Messages().size() == 3; }));
    EXPECT_EQ(App().LastError(), "'PPLACKBUYy' is not a valid integer value");
    App().OnHeldBack = nullptr;
    Clock::Install(nullptr);
}

// 5,000 lines longer than the read buffer: one box, the socket alive, the next line read.
TEST(MessageBoxes, LongLinesFloodingAnOpenBoxLeaveOneBox)
{
    App().ClearMessages();
    BadChannel ch;
    ASSERT_TRUE(ch.connected);
    ScopedAnswerer answer([&](const MessageRecord&) {
        KeepOpenUntil([&] { return ch.lines == 1; }, 60000);
        return int(mrOk);
    });
    std::string flood;
    for (int i = 0; i < 5000; ++i)
        flood += std::string(2100, 'A' + i % 26) + "\r\n";
    flood += "ok\r\n";
    ch.server.Send(flood);
    ASSERT_TRUE(WaitFor([&] { return ch.lines == 1 && App().OpenBoxes() == 0; }, 60000));
    ASSERT_EQ(App().Messages().size(), 1u);
    EXPECT_EQ(App().LastError(), "Socket read buffer full: a received line is longer than 2046 bytes");
    EXPECT_EQ(App().HeldBackCount(), 4999);
    EXPECT_TRUE(ch.client.Socket()->Connected());
}

// Boxes of ever new sources, each opened inside the last one, stop at the depth bound: the
// rest are held back, questions among them count as No, and a loop past it runs no more.
TEST(MessageBoxes, NestedBoxesStopAtTheDepthBound)
{
    App().ClearMessages();
    int deepest = 0;
    int next = 0;
    int sources[100];
    std::vector<int> answers;
    ScopedAnswerer answer([&](const MessageRecord&) {
        deepest = std::max(deepest, App().ModalDepth() + 1);
        App().RunModalLoop([&] {
            if (next >= 100)
                return true;
            const int k = next++;
            Dispatch(&sources[k], [&] { answers.push_back(App().MessageBox("deeper", "t", mbYesNo)); });
            return next >= 100;
        });
        return int(mrYes);
    });
    Dispatch(&sources[0], [&] { App().MessageBox("first", "t", mbOK); });
    EXPECT_EQ(deepest, TApplication::MaxModalDepth);
    EXPECT_EQ(App().ModalDepth(), 0);
    EXPECT_EQ(int(App().Messages().size()), TApplication::MaxModalDepth);
    EXPECT_EQ(App().HeldBackCount(), 100 - (TApplication::MaxModalDepth - 1));
    EXPECT_EQ(std::count(answers.begin(), answers.end(), int(mrNo)), App().HeldBackCount());
    EXPECT_EQ(std::count(answers.begin(), answers.end(), int(mrYes)), TApplication::MaxModalDepth - 1);
}

// The record keeps the last few hundred boxes; the last error outlives the ones that pushed it out.
TEST(MessageBoxes, TheRecordOfBoxesIsBounded)
{
    App().ClearMessages();
    Dispatch([] { throw ERangeError(); });
    for (int i = 1; i <= 2000; ++i)
        ShowMessage("box " + IntToStr(i));
    EXPECT_EQ(App().Messages().size(), TApplication::KeptMessages);
    EXPECT_EQ(App().Messages().back().Text, "box 2000");
    EXPECT_EQ(App().Messages().front().Text, "box " + IntToStr(2001 - int(TApplication::KeptMessages)));
    EXPECT_EQ(App().LastError(), "Range check error");
    App().ClearMessages();
    EXPECT_EQ(App().LastError(), "");
    EXPECT_TRUE(App().Messages().empty());
}

#include "messagebox_test.moc"
