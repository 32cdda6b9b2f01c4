// The application's boxes and beep on the screen: the widget side of core/application. The
// build links this file into every program that links the widget layer (PlUiMessageBoxLinked),
// so the default error box and ShowMessage are real boxes there before main runs.
#include "core/application.h"
#include "core/codepage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {
// The boxes on the screen now, oldest first.
std::vector<QPointer<QMessageBox>>& BoxesOnScreen()
{
    static std::vector<QPointer<QMessageBox>> boxes;
    return boxes;
}

// Text from outside (a host's alias, a file name, a host field in a conversion error) is shown
// as it stands: never as markup, never with a link that a click would hand to the opener.
int ShowBoxOnScreen(const MessageRecord& rec)
{
    QMessageBox box;
    box.setWindowTitle(AnsiToQ(rec.Caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(AnsiToQ(rec.Text));
    if (rec.IsError)
        box.setIcon(QMessageBox::Critical);
    if (rec.Buttons == mbYesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (rec.Buttons == mbOKCancel)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    BoxesOnScreen().emplace_back(&box);
    struct Gone {
        QMessageBox* box;
        ~Gone()
        {
            auto& boxes = BoxesOnScreen();
            boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                            [this](const QPointer<QMessageBox>& b) { return b.isNull() || b.data() == box; }),
                boxes.end());
        }
    } gone{&box};
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Cancel:
        return mrCancel;
    default:
        return mrOk;
    }
}

void KeepBoxesOnScreenOnTop()
{
    QMessageBox* last = nullptr;
    for (const QPointer<QMessageBox>& box : BoxesOnScreen())
        if (box && box->isVisible()) {
            box->raise();
            last = box.data();
        }
    if (last)
        last->activateWindow();
}

void BeepOnScreen() { QApplication::beep(); }

int ExecOnScreen() { return QApplication::exec(); }

const bool ScreenSet = [] {
    SetApplicationScreen(TApplicationScreen{ShowBoxOnScreen, KeepBoxesOnScreenOnTop, BeepOnScreen, ExecOnScreen});
    return true;
}();
}

// Named by the widget layer's link options, so that the linker always takes this file.
extern "C" void PlUiMessageBoxLinked() {}
