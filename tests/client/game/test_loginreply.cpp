// Readers of the web login's reply and the checks on the hosts it names.
#include "core/exceptions.h"
#include "game/hostcheck.h"
#include "game/loginreply.h"

#include <gtest/gtest.h>

// ReplyValue takes the first occurrence of a case-sensitive key and returns the text up to the
// next "%". A missing key returns an empty string.
TEST(LoginReply, KeysAsATable)
{
    const std::string reply =
        "<html>instruct:NONE%instmsg:Get the new version%URL&http://127.0.0.1/%"
        "chatip1:10.0.0.5%chatport1:7000%chatname1:Lobby%chatip2:chat.example%"
        "newsurl:127.0.0.1/news.rtf%download:http://files/%downfile:plwin467.exe%"
        "ChatOK:0%imageurl:img.example%adminurl:http://www.example/%files:files.example%"
        "logo:logo.gif%adspace2:ad2.gif%winnergif:winners.gif%chatname1:Second%</html>";
    const std::pair<const char*, const char*> cases[] = {
        {"instruct:", "NONE"},
        {"instmsg:", "Get the new version"},
        {"chatip1:", "10.0.0.5"},
        {"chatport1:", "7000"},
        {"chatname1:", "Lobby"},            // the first occurrence counts
        {"chatip2:", "chat.example"},
        {"chatport2:", ""},                 // missing key
        {"newsurl:", "127.0.0.1/news.rtf"},
        {"download:", "http://files/"},
        {"downfile:", "plwin467.exe"},
        {"imageurl:", "img.example"},
        {"adminurl:", "http://www.example/"},
        {"files:", "files.example"},
        {"logo:", "logo.gif"},
        {"adspace2:", "ad2.gif"},
        {"winnergif:", "winners.gif"},
        {"Logo:", ""},                      // keys are case-sensitive
    };
    for (auto& [key, value] : cases)
        EXPECT_EQ(ReplyValue(key, reply), value) << key;
    EXPECT_EQ(GameHostValue(reply), "127.0.0.1");
    EXPECT_EQ(InstructionValue(reply), "NONE");
    EXPECT_TRUE(ChatOkValue(reply));
}

// The closing "%" has to fall within 1024 characters of the value's start: 1023 characters and
// then "%" is read, but 1024 is not. An empty key or an empty reply gives an empty value.
TEST(LoginReply, EndMarksAndReach)
{
    EXPECT_EQ(ReplyValue("newsurl:", "newsurl:a%20b%"), "a");          // cut at the first "%"
    EXPECT_EQ(ReplyValue("logo:", "logo:pic.gif"), "");                // no closing "%"
    EXPECT_EQ(ReplyValue("logo:", "logo:%"), "");
    EXPECT_EQ(ReplyValue("k:", "k:" + std::string(1023, 'v') + "%"), std::string(1023, 'v'));
    EXPECT_EQ(ReplyValue("k:", "k:" + std::string(1024, 'v') + "%"), "");   // "%" beyond 1024
    EXPECT_EQ(ReplyValue("", "abc%"), "");
    EXPECT_EQ(ReplyValue("k:", ""), "");

    EXPECT_EQ(GameHostValue("URL&http://game.example/%"), "game.example");
    EXPECT_EQ(GameHostValue("URL&http://game.example%"), "");           // "/%" required
    EXPECT_EQ(GameHostValue("URL&http://a/b/%"), "a/b");
    EXPECT_EQ(GameHostValue("url&http://a/%"), "");
}

// Chat is allowed only when the first "ChatOK:" is followed by "0". No closing "%" is needed.
TEST(LoginReply, ChatAllowedOnlyForZero)
{
    EXPECT_TRUE(ChatOkValue("ChatOK:0%"));
    EXPECT_TRUE(ChatOkValue("xChatOK:0"));
    EXPECT_FALSE(ChatOkValue("ChatOK:1%"));
    EXPECT_FALSE(ChatOkValue("ChatOK:"));
    EXPECT_FALSE(ChatOkValue("chatok:0%"));
    EXPECT_FALSE(ChatOkValue(""));
    EXPECT_FALSE(ChatOkValue("ChatOK:1%ChatOK:0%"));   // the first occurrence decides
}

// Host values reject spaces, slashes, colons, control characters, empty text and a 256-character
// name. URL hosts may carry a port, which must be from 1 to 65535, but no path or "@". File names
// reject separators, drive colons and "..".
TEST(HostCheck, HostPortAndFileValues)
{
    for (const char* ok : {"127.0.0.1", "game.example.com", "host-1", "my_host"})
        EXPECT_TRUE(IsSafeHostValue(ok)) << ok;
    for (const char* bad : {"", "a b", "host\r\nPPL!S1", "a/b", "a:1", "x;rm", "\x01"})
        EXPECT_FALSE(IsSafeHostValue(bad)) << bad;
    EXPECT_FALSE(IsSafeHostValue(std::string(256, 'a')));

    EXPECT_TRUE(IsSafeUrlHost("127.0.0.1:8080"));
    EXPECT_TRUE(IsSafeUrlHost("files.example"));
    EXPECT_FALSE(IsSafeUrlHost("files.example/../x"));
    EXPECT_FALSE(IsSafeUrlHost("a:"));
    EXPECT_FALSE(IsSafeUrlHost("a:99999"));
    EXPECT_FALSE(IsSafeUrlHost("user@host"));

    EXPECT_TRUE(IsSafePortValue("1000"));
    EXPECT_FALSE(IsSafePortValue("0"));
    EXPECT_FALSE(IsSafePortValue("65536"));
    EXPECT_FALSE(IsSafePortValue("10 00"));

    EXPECT_TRUE(IsSafeFileName("logo.gif"));
    for (const char* bad : {"", ".", "..", "../x.gif", "a/b.gif", "a\\b.gif", "c:x.gif", "a\nb", "x..gif"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
}

// CheckHostValue raises ESockError for the values the host check rejects. The embedded NUL is
// built with an explicit length so it stays in the string.
TEST(HostCheck, ControlCharactersFailLikeAnAttemptThatCannotStart)
{
    EXPECT_NO_THROW(CheckHostValue("127.0.0.1"));
    EXPECT_THROW(CheckHostValue("127.0.0.1\r\n"), ESockError);
    EXPECT_THROW(CheckHostValue(std::string("a\0b", 3)), ESockError);
    EXPECT_THROW(CheckHostValue("host name"), ESockError);
    EXPECT_THROW(CheckHostValue(""), ESockError);
}
