// Test entry: an offscreen application, headless audio, and a message-box answerer that records
// every box and presses OK, so no test ever waits for a person.
#include "core/application.h"
#include "modalbox.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    App().SetAnswerer(AnswerAtOnce);
    return RUN_ALL_TESTS();
}
