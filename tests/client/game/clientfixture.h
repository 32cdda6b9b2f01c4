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
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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
    // The main window alone, as its creation leaves it (no login dialog, no other window, not
    // shown), with the program folder as the current folder. TearDown destroys it as the others.
    void StartMainWindowAlone()
    {
        SetCurrentDir(dir.Path());
        Form1 = new TForm1;
        Form1->Created();
    }
    // A file of the shipped data folder, as the installation puts it beside the program.
    static String ShippedFolder()
    {
        return PL_DATA_DIR;
    }
    static String ShippedFile(const String& name)
    {
        std::ifstream in(ShippedFolder() + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The pictures that come with the client, written into the program folder.
    void InstallShippedPictures()
    {
        for (const char* f : {"logo.gif", "NAgrid.gif", "grid.gif", "bingo.gif", "winnerbox.gif"})
            dir.Write(f, ShippedFile(f));
    }
    // Texts of every box shown so far.
    std::vector<String> Boxes() const
    {
        std::vector<String> v;
        for (const auto& m : App().Messages())
            v.push_back(m.Text);
        return v;
    }
    // How many of the boxes shown so far said text.
    static int BoxesWith(const String& text)
    {
        int n = 0;
        for (const auto& m : App().Messages())
            n += m.Text == text;
        return n;
    }

    ScopedTempDir dir;
    ManualClock clock;
};
