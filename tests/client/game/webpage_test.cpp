// Site pages go to the browser only as whole web addresses; anything else is a beep.
#include "core/application.h"
#include "os/shell.h"
#include "game/webpage.h"

#include <gtest/gtest.h>

TEST(WebPage, OpensWebAddressesWholeAndBeepsForTheRest)
{
    std::vector<String> opened;
    shell::SetRecorder([&](const shell::Request& r) { opened.push_back(r.Args.at(0)); return true; });
    const String longPage = "https://example.org/" + String(100, 'p') + ".htm";
    int beeps = App().BeepCount();
    EXPECT_TRUE(OpenWebPage(longPage));
    EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
    EXPECT_FALSE(OpenWebPage(""));
    shell::SetRecorder([&](const shell::Request&) { return false; });
    EXPECT_FALSE(OpenWebPage("http://example.org/"));
    shell::SetRecorder(nullptr);
    EXPECT_EQ(opened, std::vector<String>{longPage});
    EXPECT_EQ(App().BeepCount() - beeps, 3);
}
