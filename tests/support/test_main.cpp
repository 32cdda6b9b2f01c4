// Test entry: an offscreen application, headless audio, the tests' own fonts, and a message-box
// answerer that records every box and presses OK, so no test ever waits for a person.
#include "core/application.h"
#include "modalbox.h"
#include "ui/fontset.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    if (qEnvironmentVariableIsSet("PL_TEST_PROGRAM_FONTS")) {
        // A run that checks the program's own font set (see fonts_test.cpp) starts as the program.
        qputenv("PL_TEST_PROGRAM_FONTS", UseProgramFontSet() ? "in use" : "not in use");
    } else {
#ifdef PL_TEST_FONTCONFIG
        if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
            qputenv("FONTCONFIG_FILE", PL_TEST_FONTCONFIG);
#endif
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    App().SetAnswerer(AnswerAtOnce);
    return RUN_ALL_TESTS();
}
