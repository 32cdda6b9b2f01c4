/*
 * Clicks each character into the widget as one key event that carries the character as its text.
 */
#include "typetext.h"

#include <QTest>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}
