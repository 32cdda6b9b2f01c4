// Entry of the rule tests: the Qt core's application alone (no screen, no widget), and the
// message-box answerer of the other test programs, which records every box and presses OK.
#include "core/application.h"
#include "modalbox.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    App().SetAnswerer(AnswerAtOnce);
    return RUN_ALL_TESTS();
}
