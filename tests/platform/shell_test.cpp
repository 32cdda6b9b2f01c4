// The desktop's "open" and the authenticity check: what is handed on, and what is refused.
#include "os/codesign.h"
#include "os/shell.h"
#include "tempdir.h"

#include <gtest/gtest.h>

TEST(Shell, WebAddresses)
{
    struct Case { const char* address; bool web; };
    const Case cases[] = {
        {"http://localhost/", true},
        {"https://example.org/a/chalform.htm", true},
        {"HTTP://Example.org/", true},
        {"http://example.org/a very long page name that goes well past sixty-four characters.htm", false},
        {"http://example.org/a-very-long-page-name-that-goes-well-past-sixty-four-characters.htm", true},
        {"", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"http://example.org/\"x", false},
        {"http://example.org/\nx", false},
        {"/usr/bin/xterm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::IsWebAddress(c.address), c.web) << c.address;
}

TEST(Shell, RequestsReachTheRecorderWordForWord)
{
    std::vector<shell::Request> seen;
    shell::SetRecorder([&](const shell::Request& r) { seen.push_back(r); return true; });
    EXPECT_TRUE(shell::Open("a file.exe"));
    EXPECT_TRUE(shell::Start("./plupdate", {"http://h/x y", "b\"c", "d"}));
    EXPECT_FALSE(shell::Open(""));
    shell::SetRecorder(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Program, shell::Opener());
    EXPECT_EQ(seen[0].Args, std::vector<String>{"a file.exe"});
    EXPECT_EQ(seen[1].Program, "./plupdate");
    EXPECT_EQ(seen[1].Args, (std::vector<String>{"http://h/x y", "b\"c", "d"}));
}

TEST(Shell, AProgramThatCannotStartIsReported)
{
    ScopedTempDir dir;
    EXPECT_FALSE(shell::Start(dir.File("no-such-program"), {}));
}

TEST(CodeSign, FailsWithoutFileStoreOrTool)
{
    ScopedTempDir dir;
    dir.Write("store.pem", "not a certificate");
    dir.Write("unsigned.exe", "MZ not really a program");
    EXPECT_FALSE(codesign::Verify(dir.File("missing.exe"), dir.File("store.pem")).Passed);
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), "").Passed);
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), dir.File("missing.pem")).Passed);
    String tool = codesign::Tool();
    codesign::SetTool(dir.File("no-such-tool"));
    codesign::Result r = codesign::Verify(dir.File("unsigned.exe"), dir.File("store.pem"));
    codesign::SetTool(tool);
    EXPECT_FALSE(r.Passed);
    EXPECT_FALSE(r.Reason.empty());
    EXPECT_FALSE(codesign::Verify(dir.File("unsigned.exe"), dir.File("store.pem")).Passed);
}

TEST(CodeSign, OnlyAnIntactProgramSignedUnderTheStorePasses)
{
    const String dir = PL_TESTSIGN_DIR;
    const String store = dir + "/trust.pem";
    struct Case { const char* file; bool passes; };
    const Case cases[] = {
        {"signed.exe", true},
        {"unsigned.exe", false},
        {"tampered.exe", false},
        {"untrusted.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codesign::Verify(dir + "/" + c.file, store).Passed, c.passes) << c.file;
    // Signed, but checked against a store that does not hold its issuer.
    EXPECT_FALSE(codesign::Verify(dir + "/signed.exe", dir + "/untrusted.pem").Passed);
}
