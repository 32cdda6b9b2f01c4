// The main window's pictures: the advertising spaces, the winners backdrop, the pattern grid and
// the pattern picture. A picture missing from the program folder is asked of the file fetcher,
// which hands it back when it has come (or says that it did not).
//
// The loaders run inside the steps of the game (the sales status, the game start, the bingo, the
// game end, the resets and the login): a picture that cannot be loaded or fetched never stops
// such a step half way. A fetch that failed has been reported by the fetcher (its message, the
// stand-by grid, or for the second space nothing); a file that cannot be read as a picture leaves
// its control as it was and is reported once, after the event in progress, so that the step has
// made all its changes before the box opens.
#include "canvas.h"

#include "hostcheck.h"
#include "picturefiles.h"

#include "core/application.h"
#include "core/exceptions.h"
#include "dialogs/gifdown.h"
#include "dialogs/winnersbox.h"

namespace {
// A name from the web login or a host line is shown only as a plain file of the program
// folder; any other name counts as missing, and the fetcher refuses it with its failure.
bool PictureFileExists(const String& name) { return IsSafeFileName(name) && FileExists(name); }

// Names whose load error has been reported, so a picture that every status line asks for again
// gives one box, not one a second. A host naming ever new files cannot make the list grow.
constexpr size_t kMaxReportedPictures = 64;
}

void TForm1::GuardPicture(const String& name, const std::function<void()>& load)
{
    try {
        load();
        ReportedPictureErrors.erase(name);
    } catch (const EAbort&) {
        throw;   // the program is ending
    } catch (const EHTTPError&) {
        // The fetch failed, and the fetcher's failure behaviour has already told the player.
    } catch (const std::exception&) {
        if (ReportedPictureErrors.count(name))
            return;
        if (ReportedPictureErrors.size() >= kMaxReportedPictures)
            ReportedPictureErrors.clear();
        ReportedPictureErrors.insert(name);
        const std::exception_ptr error = std::current_exception();
        PostToLoop([error] { Dispatch([error] { std::rethrow_exception(error); }); });
    }
}

void TForm1::LoadInstalledPicture(TImage* image, const String& name)
{
    // A picture that comes with the installation (the ball pictures, "logo.gif", "bde.gif"):
    // one that cannot be read leaves the control empty, and the game goes on without it.
    try {
        image->LoadFromFile(name);
    } catch (const Exception&) {
        image->Picture.Clear();
        image->PictureChanged();
    }
}

void TForm1::RequestFile(const String& name, int kind)
{
    if (gifdownload)
        gifdownload->Download(name, kind);
}

void TForm1::LoadOrFetchInto(TImage* image, const String& name, int kind)
{
    GuardPicture(name, [&] {
        if (PictureFileExists(name)) {
            image->LoadFromFile(name);
            image->Repaint();
        } else {
            RequestFile(name, kind);   // the fetcher loads it into the image of its kind
        }
    });
}

void TForm1::LoadAdPicture(const String& name) { LoadOrFetchInto(adspace1, name, fkAdSpace1); }

void TForm1::LoadAdSpace2(const String& name) { LoadOrFetchInto(AdSpace2, name, fkAdSpace2); }

void TForm1::LoadWinnersPicture(const String& name)
{
    GuardPicture(name, [&] {
        if (PictureFileExists(name)) {
            if (winners) {
                winners->winbackdrop->LoadFromFile(name);
                winners->winbackdrop->Repaint();
            }
        } else {
            // The fetched file is shown by the next load of the backdrop, not by the fetcher.
            RequestFile(name, fkPatternPicture);
        }
    });
}

void TForm1::EnsureFile(const String& name)
{
    // The caller decides what a file that is still missing means.
    if (!PictureFileExists(name))
        RequestFile(name, fkSystemFile);
}

void TForm1::LoadPatternGrid(const String& name)
{
    GuardPicture(name, [&] {
        // Every sales status names the grid again: one that both images already show is not
        // read, decoded and started again (an animated grid would never get past its first
        // frame under a host that sends a status line every few milliseconds).
        auto shown = [this](const String& file) {
            return anigrid1->Picture.FileName() == file && anigrid2->Picture.FileName() == file;
        };
        // The grid's fetch failed: the picture that says so.
        if (name == kGridFailed) {
            if (shown(kFailedGridPicture))
                return;
            anigrid1->LoadFromFile(kFailedGridPicture);
            anigrid2->LoadFromFile(kFailedGridPicture);
            return;
        }
        // After the fetch the fetcher calls this again with the name, or with "FAILED".
        if (!PictureFileExists(name)) {
            RequestFile(name, fkPatternGrid);
            return;
        }
        if (shown(name))
            return;
        anigrid1->LoadFromFile(name);
        anigrid2->LoadFromFile(name);
    });
}

void TForm1::ShowPatternPicture(const String& name)
{
    // The ball machine and the second space make way for the pattern picture.
    Panel7->Hide();
    LoadInstalledPicture(AdSpace2, kLogoPicture);
    AdSpace2->Repaint();
    AdSpace2->Hide();
    // A picture still missing is fetched, but not shown until a later load.
    const bool running = GameRunning;
    GuardPicture(name, [&] {
        if (PictureFileExists(name)) {
            BingoGIF->LoadFromFile(name);
            BingoGIF->Repaint();
        } else {
            RequestFile(name, fkPatternPicture);
        }
    });
    // A fetch runs the message loop; a game that ended meanwhile has put the picture area
    // back for the next one, and the pattern picture stays hidden.
    if (running && !GameRunning)
        return;
    BingoGIF->Show();
}

void TForm1::LoadPatternPicture(const String& name)
{
    // BingoGIF stays hidden until the bingo shows it.
    GuardPicture(name, [&] {
        if (PictureFileExists(name))
            BingoGIF->LoadFromFile(name);
        else
            RequestFile(name, fkPatternPicture);
    });
}
