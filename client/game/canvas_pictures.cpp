// The main window's pictures: the advertising spaces, the winners backdrop, the pattern grid and
// the pattern picture. A picture missing from the program folder is asked of the file fetcher,
// which hands it back when it has come (or says that it did not).
#include "canvas.h"

#include "hostcheck.h"
#include "picturefiles.h"

#include "dialogs/gifdown.h"
#include "dialogs/winnersbox.h"

namespace {
// A name from the web login or a host line is shown only as a plain file of the program
// folder; any other name counts as missing, and the fetcher refuses it with its failure.
bool PictureFileExists(const String& name) { return IsSafeFileName(name) && FileExists(name); }
}

void TForm1::RequestFile(const String& name, int kind)
{
    if (gifdownload)
        gifdownload->Download(name, kind);
}

void TForm1::LoadAdPicture(const String& name)
{
    if (PictureFileExists(name)) {
        adspace1->LoadFromFile(name);
        adspace1->Repaint();
    } else {
        RequestFile(name, fkAdSpace1);   // the fetcher loads it into adspace1
    }
}

void TForm1::LoadAdSpace2(const String& name)
{
    if (PictureFileExists(name)) {
        AdSpace2->LoadFromFile(name);
        AdSpace2->Repaint();
    } else {
        RequestFile(name, fkAdSpace2);   // the fetcher loads it into AdSpace2
    }
}

void TForm1::LoadWinnersPicture(const String& name)
{
    if (PictureFileExists(name)) {
        if (winners) {
            winners->winbackdrop->LoadFromFile(name);
            winners->winbackdrop->Repaint();
        }
    } else {
        // The fetched file is shown by the next load of the backdrop, not by the fetcher.
        RequestFile(name, fkPatternPicture);
    }
}

void TForm1::EnsureFile(const String& name)
{
    // The caller decides what a file that is still missing means.
    if (!PictureFileExists(name))
        RequestFile(name, fkSystemFile);
}

void TForm1::LoadPatternGrid(const String& name)
{
    // 1
    if (name == kGridFailed) {
        anigrid1->LoadFromFile(kFailedGridPicture);
        anigrid2->LoadFromFile(kFailedGridPicture);
        return;
    }
    // 2: after the fetch the fetcher calls this again with the name, or with "FAILED".
    if (!PictureFileExists(name)) {
        RequestFile(name, fkPatternGrid);
        return;
    }
    // 3
    anigrid1->LoadFromFile(name);
    anigrid2->LoadFromFile(name);
}

void TForm1::ShowPatternPicture(const String& name)
{
    // 1-2: the ball machine and the second space make way for the pattern picture.
    Panel7->Hide();
    AdSpace2->LoadFromFile(kLogoPicture);
    AdSpace2->Repaint();
    AdSpace2->Hide();
    // 3: a picture still missing is fetched, but not shown until a later load.
    if (PictureFileExists(name)) {
        BingoGIF->LoadFromFile(name);
        BingoGIF->Repaint();
    } else {
        RequestFile(name, fkPatternPicture);
    }
    // 4
    BingoGIF->Show();
}

void TForm1::LoadPatternPicture(const String& name)
{
    // BingoGIF stays hidden until the bingo shows it.
    if (PictureFileExists(name))
        BingoGIF->LoadFromFile(name);
    else
        RequestFile(name, fkPatternPicture);
}
