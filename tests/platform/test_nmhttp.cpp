// The HTTP component against a real HTTP server on 127.0.0.1.
#include "core/application.h"
#include "core/exceptions.h"
#include "httpresponder.h"
#include "lineserver.h"
#include "net/formencode.h"
#include "net/nmhttp.h"
#include "tempdir.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {
class NMHTTPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().ClearMessages();
        http.OnSuccess = [this] { events.push_back("success"); };
        http.OnFailure = [this] { events.push_back("failure"); };
        http.OnConnectionFailed = [this] { events.push_back("connection failed"); };
        http.OnInvalidHost = [this] { events.push_back("invalid host"); };
        http.OnDisconnect = [this] { events.push_back("disconnect"); };
    }
    HttpResponder web;
    TNMHTTP http;
    std::vector<std::string> events;
};
}

TEST_F(NMHTTPTest, GetHoldsTheReplyTextInBody)
{
    web.Route("/news.txt", {200, "hello news"});
    http.Get(web.Url("/news.txt"));
    EXPECT_EQ(http.Body, "hello news");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
    ASSERT_EQ(web.Requests().size(), 1u);
    EXPECT_EQ(web.Requests()[0].Method, "GET");
    EXPECT_EQ(web.Requests()[0].Version, "HTTP/1.0");
    EXPECT_FALSE(http.Connected());
}

TEST_F(NMHTTPTest, FormPostSendsTheEncodedBody)
{
    web.Route("/divozerev/kvplay466.asp", {200, "URL&http://127.0.0.1/%"});
    const std::string body = "username=" + FormEncode("A&B=C+D%") + "&version=466";
    http.Post(web.Url("/divozerev/kvplay466.asp"), body);
    ASSERT_EQ(web.Requests().size(), 1u);
    const HttpRequest& r = web.Requests()[0];
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Body, "username=A%26B%3DC%2BD%25&version=466");
    EXPECT_EQ(r.Headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(http.Body, "URL&http://127.0.0.1/%");
}

TEST_F(NMHTTPTest, StatusAbove399EndsNormallyWithTheFailureEvent)
{
    http.Get(web.Url("/missing.gif"));   // the responder answers 404
    EXPECT_EQ(http.StatusCode(), 404);
    EXPECT_EQ(events, (std::vector<std::string>{"failure", "disconnect"}));
    EXPECT_EQ(http.Body, "<html>Not Found</html>");
}

TEST_F(NMHTTPTest, StatusesBetweenTheTwoRangesFireNeitherOutcome)
{
    web.Route("/odd", {299, "x"});
    http.Get(web.Url("/odd"));
    EXPECT_EQ(events, std::vector<std::string>{"disconnect"});
}

TEST_F(NMHTTPTest, RedirectIsFollowedWithinOneGet)
{
    HttpReply moved{302, "moved"};
    moved.Headers.push_back({"Location", web.Url("/new.txt")});
    web.Route("/old.txt", moved);
    web.Route("/new.txt", {200, "final body"});
    http.Get(web.Url("/old.txt"));
    EXPECT_EQ(http.Body, "final body");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(web.Requests().size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"success", "disconnect"}));
}

TEST_F(NMHTTPTest, FileModeWritesTheLastBodyToTheFileWhateverTheStatus)
{
    ScopedTempDir dir;
    HttpReply moved{301, "first body"};
    moved.Headers.push_back({"Location", "/pat07.gif"});
    web.Route("/images/old.gif", moved);
    web.Route("/pat07.gif", {200, std::string("GIF89a\0\1\2", 9)});
    http.InputFileMode = true;
    http.Body = "pat07.tmp";
    http.Get(web.Url("/images/old.gif"));
    EXPECT_EQ(dir.Read("pat07.tmp"), std::string("GIF89a\0\1\2", 9));
    EXPECT_EQ(http.Body, "pat07.tmp");

    http.Body = "error.tmp";
    http.Get(web.Url("/images/none.gif"));
    EXPECT_EQ(dir.Read("error.tmp"), "<html>Not Found</html>");

    web.Route("/empty.gif", {200, ""});
    http.Body = "empty.tmp";
    http.Get(web.Url("/empty.gif"));
    EXPECT_TRUE(FileExists("empty.tmp"));
}

TEST_F(NMHTTPTest, BodyFileThatCannotBeCreatedRaises)
{
    ScopedTempDir dir;
    web.Route("/a.gif", {200, "data"});
    http.InputFileMode = true;
    http.Body = "no-such-folder/a.tmp";
    EXPECT_THROW(http.Get(web.Url("/a.gif")), EHTTPError);
    EXPECT_FALSE(http.Connected());
}

TEST_F(NMHTTPTest, RefusedConnectionRaisesAfterItsHandlerRan)
{
    bool handlerRanFirst = false;
    http.OnConnectionFailed = [&] { handlerRanFirst = true; };
    const std::string url = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/x";
    try {
        http.Get(url);
        FAIL() << "no error raised";
    } catch (const EHTTPError&) {
        EXPECT_TRUE(handlerRanFirst);
    }
    EXPECT_FALSE(http.Connected());
}

TEST_F(NMHTTPTest, UnresolvableHostRaisesAfterTheInvalidHostHandler)
{
    EXPECT_THROW(http.Get("http://no-such-host.invalid/divozerev/kvplay466.asp"), EHTTPError);
    EXPECT_EQ(events, std::vector<std::string>{"invalid host"});
}

TEST_F(NMHTTPTest, EmptyUrlRaisesBeforeAnyRequest)
{
    EXPECT_THROW(http.Get(""), EHTTPError);
    EXPECT_TRUE(events.empty());
}

TEST_F(NMHTTPTest, EventLoopRunsDuringTheCall)
{
    HttpReply slow{200, "late"};
    slow.DelayMs = 150;
    web.Route("/slow", slow);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    int ticksAtSuccess = -1;
    http.OnSuccess = [&] { ticksAtSuccess = ticks; };
    http.Get(web.Url("/slow"));
    EXPECT_GE(ticksAtSuccess, 3);
    EXPECT_EQ(http.Body, "late");
}

TEST_F(NMHTTPTest, TransferStartedDuringAnotherOneCompletesBoth)
{
    HttpReply slow{200, "outer"};
    slow.DelayMs = 100;
    web.Route("/outer", slow);
    web.Route("/inner", {200, "inner"});
    TNMHTTP other;
    std::string innerBody;
    QTimer::singleShot(10, [&] {
        other.Get(web.Url("/inner"));
        innerBody = other.Body;
    });
    http.Get(web.Url("/outer"));
    EXPECT_EQ(http.Body, "outer");
    EXPECT_EQ(innerBody, "inner");
}

TEST_F(NMHTTPTest, ProgressReportsReceivedAndTotalBytes)
{
    const std::string big(300000, 'z');
    web.Route("/big", {200, big});
    HttpReply noLength{200, big};
    noLength.SendLength = false;
    web.Route("/nolength", noLength);
    int64_t lastReceived = 0, lastTotal = -1;
    int packets = 0;
    bool connectedDuring = false;
    http.OnPacketRecvd = [&] {
        ++packets;
        lastReceived = http.ReceivedBytes();
        lastTotal = http.TotalBytes();
        connectedDuring = http.Connected();
    };
    http.Get(web.Url("/big"));
    EXPECT_GE(packets, 1);
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 300000);
    EXPECT_TRUE(connectedDuring);

    http.Get(web.Url("/nolength"));
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 0);
    EXPECT_EQ(http.Body.size(), big.size());
}

TEST_F(NMHTTPTest, ErrorsOfProgressAndDisconnectHandlersAreDropped)
{
    web.Route("/f", {200, "body"});
    http.OnPacketRecvd = [] { throw ERangeError(); };
    http.OnDisconnect = [] { throw EIntOverflow(); };
    EXPECT_NO_THROW(http.Get(web.Url("/f")));
    EXPECT_EQ(events, std::vector<std::string>{"success"});
    EXPECT_TRUE(App().Messages().empty());
}

TEST_F(NMHTTPTest, ErrorOfTheSuccessHandlerLeavesTheCall)
{
    web.Route("/f", {200, "not a picture"});
    http.OnSuccess = [] { throw EInvalidGraphic("Invalid picture"); };
    EXPECT_THROW(http.Get(web.Url("/f")), EInvalidGraphic);
    EXPECT_FALSE(http.Connected());
    // The component is usable again afterwards.
    http.OnSuccess = nullptr;
    EXPECT_NO_THROW(http.Get(web.Url("/f")));
}

TEST_F(NMHTTPTest, ComponentPortServesAUrlWithoutPort)
{
    web.Route("/p", {200, "port"});
    http.Port = web.Port();
    http.Get("http://127.0.0.1/p");
    EXPECT_EQ(http.Body, "port");
}

TEST(FormEncode, KeepsLettersAndDigitsAndEscapesTheRest)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Player123", "Player123"},
        {"a&b", "a%26b"},
        {"a=b", "a%3Db"},
        {"a+b", "a%2Bb"},
        {"100%", "100%25"},
        {"two words", "two+words"},
        {"x-y_z.w*", "x-y_z.w*"},
        {"\xE9\r\n", "%E9%0D%0A"},
        {"", ""},
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ(FormEncode(in), out) << in;
}
