#pragma once
// The screen's table of cursors: numbered slots as the class library's Screen->Cursors, filled
// from Windows cursor files (".cur").
#include "core/sysutils.h"

#include <QCursor>
#include <QImage>

// The cursor for a slot number (crDefault and the negative stock numbers included); a slot never
// filled is the standard arrow.
QCursor ScreenCursor(int index);
void SetScreenCursor(int index, const QCursor& cursor);
bool ScreenCursorLoaded(int index);
// Empties the table (every slot back to the standard arrow).
void ClearScreenCursors();

// Reads a ".cur" file (ICO layout with hot spot, BMP or PNG image). Returns false for a missing or
// malformed file and leaves the outputs untouched.
bool ReadCursorFile(const String& fileName, QImage& image, int& hotX, int& hotY);
// The same for the bytes of a cursor file; its image is at most 256 x 256 pixels.
bool ReadCursorData(const QByteArray& bytes, QImage& image, int& hotX, int& hotY);
// ReadCursorFile into a cursor; false on failure.
bool LoadCursorFromFile(const String& fileName, QCursor& cursor);
