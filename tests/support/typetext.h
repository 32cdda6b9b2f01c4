#pragma once
// Types text into a widget as key presses and releases, one character a key, whatever the
// character (the toolkit's own key clicks take Latin-1 only).
#include <QString>

class QWidget;

void TypeText(QWidget* widget, const QString& text);
