#pragma once
// The client's windows created as at start, in a temporary program folder, for tests that drive
// the main window and its dialogs.
#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"
#include "game/canvas.h"
#include "game/langutils.h"
#include "game/loginform.h"
#include "game/startup.h"
#include "os/dataprotect.h"

#include "tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTexts();
        SetProgramFolder(dir.Path());
        dataprotect::SetKeyFile(dir.File("user.key"));
        App().ClearMessages();
        App().ClearTerminated();   // a test before may have ended the program
        Clock::Install(&clock);
    }
    void TearDown() override
    {
        DestroyClientWindows();
        App().ClearTerminated();
        Clock::Install(nullptr);
        ClearTexts();
        SetProgramFolder(String());
        dataprotect::SetKeyFile(String());
    }
    // Writes the site settings before the windows exist, then creates them.
    void Start(const String& siteSettings = String())
    {
        if (!siteSettings.empty())
            dir.Write("plwin32.ini", siteSettings);
        CreateClientWindows();
        App().ClearMessages();
    }
    // Texts of every box shown so far.
    std::vector<String> Boxes() const
    {
        std::vector<String> v;
        for (const auto& m : App().Messages())
            v.push_back(m.Text);
        return v;
    }

    ScopedTempDir dir;
    ManualClock clock;
};
