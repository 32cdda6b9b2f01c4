// Peak memory of the client over one web login against the local test host: a normal login, a
// logo that is a few hundred bytes of JPEG declaring 16384 x 16384 pixels, a login page whose
// reply never ends, and animations just within what the client plays of one picture (two
// frames of 2896 x 2896, each name a file of its own) as the logo, the second advertising space,
// the winners backdrop and the pattern grid, all four shown. Each runs in a child process of
// its own (this program again), whose peak resident size (VmHWM) is printed side by side; the
// host runs in this process. Every child
// starts in a fresh program folder with the shipped files (no settings or pictures of an earlier
// run); each scenario runs three times (or as often as the argument says), and its figure, the
// median with the lowest beside it, is printed only when every run came to what it should.
#include "core/application.h"
#include "core/files.h"
#include "dialogs/gifdown.h"
#include "dialogs/winnersbox.h"
#include "freshfolder.h"
#include "game/canvas.h"
#include "game/loginform.h"
#include "game/startup.h"
#include "net/basicclientsocket.h"
#include "os/dataprotect.h"
#include "rununtil.h"
#include "testhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {
long PeakKb(const std::string& status = "/proc/self/status")
{
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// An 8 x 8 grey JPEG whose frame header then says 16384 x 16384.
std::string PictureBomb()
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 10, TRUE);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[8] = {128, 128, 128, 128, 128, 128, 128, 128};
    JSAMPROW rows[1] = {row};
    while (c.next_scanline < 8)
        jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    std::string jpeg(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&c);
    std::free(out);
    const size_t sof = jpeg.find("\xFF\xC0");
    if (sof != std::string::npos && sof + 9 <= jpeg.size()) {
        jpeg[sof + 5] = '\x40';   // height 0x4000
        jpeg[sof + 6] = '\x00';
        jpeg[sof + 7] = '\x40';   // width 0x4000
        jpeg[sof + 8] = '\x00';
    }
    return jpeg;
}

// The child: the client's windows, in the program folder it is given, one web login against
// the host's ports, then the fetches that follow; prints its peak.
int Child(char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    PrepareClientProcess();
    int argc = 1;
    QApplication app(argc, argv);
    // Started in its folder, as installed: the language file is read from the working directory.
    QDir::setCurrent(QString::fromLocal8Bit(argv[6]));
    SetProgramFolder(argv[6]);
    dataprotect::SetKeyFile(std::string(argv[6]) + "/user.key");
    App().SetAnswerer([](const MessageRecord&) { return int(mrOk); });
    CreateClientWindows();
    TForm1& f = *Form1;
    f.WebServer = std::string("127.0.0.1:") + argv[2];
    f.BasicClientSocket1->Port = argv[3];
    f.BasicClientSocket3->Port = argv[4];
    f.BasicClientSocket4->Port = argv[5];
    f.UserName = "bench1";
    f.Password = "pw";
    f.FirstLogin = false;
    QTimer::singleShot(0, [] { Dispatch([] { logindialog->AutoLogin(); }); });
    RunUntil([&] { return f.LoggedIn || !App().Messages().empty(); }, 60000, 50);
    RunUntil([&] { return !gifdownload->NMHTTP1->Connected(); }, 60000, 50);
    RunUntil([] { return false; }, 1500, 50);
    // Every picture the host names shown: the grid comes with the game channel's first status,
    // and the winners backdrop, fetched at the login, is loaded as the winners window loads it.
    if (argv[7] && std::strcmp(argv[7], "all-pictures") == 0) {
        RunUntil([&] { return f.anigrid1->Picture.FileName() != "grid.gif" && !gifdownload->NMHTTP1->Connected(); }, 60000, 50);
        Dispatch([&] { f.LoadWinnersPicture(f.WinnersPicture()); });
        RunUntil([] { return false; }, 1500, 50);
    }
    // What the run came to, for the parent to judge before it prints the figure.
    std::printf("logged-in %d\n", f.LoggedIn ? 1 : 0);
    for (TImage* place : {f.adspace1, f.AdSpace2, winners->winbackdrop, f.anigrid1, f.anigrid2})
        std::printf("shown %s %d\nplays %s %d\n", place->Picture.FileName().c_str(), place->Picture.Width(),
            place->Picture.FileName().c_str(), int(place->Picture.Animated()));
    for (const MessageRecord& m : App().Messages())
        std::printf("%s %s\n", m.IsError ? "error-box" : "box", m.Text.c_str());
    std::printf("bomb-kept %d\n", FileExists("bomb.jpg") ? 1 : 0);
    std::printf("peak-kb %ld\n", PeakKb());
    std::fflush(stdout);
    std::_Exit(0);
}
}

int main(int argc, char** argv)
{
    if (argc >= 8 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir files;
    QDir(files.path()).mkpath("images");
    std::ofstream(files.filePath("images/bomb.jpg").toStdString(), std::ios::binary) << PictureBomb();

    // What each scenario must have come to (read from the child's report and the host's log)
    // before its figure means anything: the normal login logged in; the bomb was served, the
    // login went on, and the picture was refused as a fetch that brought no usable file (its
    // box shown, nothing kept); the endless reply was sent and the login stopped with an error.
    struct Outcome {
        bool LoggedIn = false;
        bool BombKept = false;
        std::vector<std::string> Boxes, Errors, Shown;
        std::set<std::string> Playing;
        const std::vector<std::string>* HostLog = nullptr;
        bool HostLogged(const std::string& text) const
        {
            return std::any_of(HostLog->begin(), HostLog->end(),
                [&](const std::string& l) { return l.find(text) != std::string::npos; });
        }
        bool BoxShown(const std::string& text) const
        {
            return std::find(Boxes.begin(), Boxes.end(), text) != Boxes.end();
        }
    };
    struct Scenario {
        const char* name;
        std::function<void(TestHostOptions&)> set;
        std::function<const char*(const Outcome&)> fault;   // nullptr: the scenario ran
        const char* child = "login";   // "all-pictures": the child waits for every picture
    };
    const Scenario scenarios[] = {
        {"normal login", [](TestHostOptions&) {},
            [](const Outcome& r) -> const char* { return r.LoggedIn ? nullptr : "the login did not succeed"; }},
        {"picture bomb (logo)", [&](TestHostOptions& o) {
             o.FilesFolder = files.path().toStdString();
             o.Logo = "bomb.jpg";
         },
            [](const Outcome& r) -> const char* {
                if (!r.LoggedIn)
                    return "the login did not succeed";
                if (!r.HostLogged("GET /images/bomb.jpg"))
                    return "the bomb was not fetched";
                if (!r.BoxShown("Unable to Receive Image File: bomb.jpg") || r.BombKept)
                    return "the bomb's refusal was not recorded";
                return nullptr;
            }},
        {"endless login reply", [](TestHostOptions& o) { o.Hostile = "endless-reply"; },
            [](const Outcome& r) -> const char* {
                if (!r.HostLogged("a body without end"))
                    return "the endless reply was not sent";
                if (r.LoggedIn || r.Errors.empty())
                    return "the endless reply was not refused";
                return nullptr;
            }},
        {"budget-sized frames", [](TestHostOptions& o) { o.Hostile = "big-frames"; },
            [](const Outcome& r) -> const char* {
                if (!r.LoggedIn)
                    return "the login did not succeed";
                for (const char* name : {"biglogo.gif", "bigad2.gif", "bigwin.gif", "pat01.gif"})
                    if (!r.HostLogged(std::string("GET /images/") + name))
                        return "a picture was not fetched";
                const std::vector<std::string> shown = {"shown biglogo.gif 2896", "shown bigad2.gif 2896",
                    "shown bigwin.gif 2896", "shown pat01.gif 2896", "shown pat01.gif 2896"};
                if (r.Shown != shown)
                    return "a picture was not shown";
                if (r.Playing.size() != 1)
                    return "not exactly one of the animations plays";
                if (!r.Boxes.empty() || !r.Errors.empty())
                    return "a box was shown";
                return nullptr;
            },
            "all-pictures"},
    };
    int failed = 0;
    std::printf("client peak resident memory over one web login, median (lowest) of %d runs\n", rounds);
    for (const Scenario& s : scenarios) {
        std::vector<long> peaks;
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir folder;
            if (!folder.isValid() || !CopyShippedFiles(folder.path().toStdString())) {
                std::fprintf(stderr, "no fresh program folder with the shipped files\n");
                return 1;
            }
            TestHostOptions o;
            o.WebPort = o.RequestPort = o.WaitPort = o.GamePort = 0;
            // The host's timings as this benchmark was measured with, whatever its defaults become.
            o.TickMs = 1000;
            o.SalesSeconds = 30;
            o.GameSeconds = 0;
            o.WaitMs = 1000;
            o.WaitLines = 3;
            o.AdSpace2 = "logo.gif";
            o.WinnersPicture = "winnerbox.gif";
            s.set(o);
            TestHost host(o);
            host.Log = nullptr;
            if (!host.Start())
                return 1;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                {"--child", QString::number(host.WebPort()), QString::number(host.RequestPort()),
                    QString::number(host.GamePort()), QString::number(host.WaitPort()), folder.path(), s.child});
            // The peak is read from outside as well, so a child that the system kills still has one.
            const std::string status = "/proc/" + std::to_string(child.processId()) + "/status";
            long seenKb = -1;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] { seenKb = std::max(seenKb, PeakKb(status)); });
            watch.start(20);
            QEventLoop loop;
            QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(180000, &loop, &QEventLoop::quit);
            loop.exec();
            watch.stop();
            const QString out = QString::fromLatin1(child.readAllStandardOutput());
            const qsizetype at = out.indexOf("peak-kb ");
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(2000);
            }
            Outcome r;
            r.HostLog = &host.Received();
            for (const QString& l : out.split(u'\n')) {
                if (l == "logged-in 1")
                    r.LoggedIn = true;
                else if (l == "bomb-kept 1")
                    r.BombKept = true;
                else if (l.startsWith("plays ") && l.endsWith(" 1"))
                    r.Playing.insert(l.toStdString());
                else if (l.startsWith("shown "))
                    r.Shown.push_back(l.toStdString());
                else if (l.startsWith("error-box "))
                    r.Errors.push_back(l.mid(10).toStdString());
                else if (l.startsWith("box "))
                    r.Boxes.push_back(l.mid(4).toStdString());
            }
            const char* fault = at < 0 ? nullptr : s.fault(r);
            if (at < 0) {
                std::printf("  %-22s no figure: the client did not report (it %s %d, %.1f MB seen)\n", s.name,
                    child.exitStatus() == QProcess::CrashExit ? "was ended by signal" : "ended with", child.exitCode(),
                    seenKb / 1024.0);
                break;
            }
            if (fault) {
                std::printf("  %-22s no figure: %s (%zu boxes, %zu of them errors)\n", s.name, fault,
                    r.Boxes.size() + r.Errors.size(), r.Errors.size());
                break;
            }
            peaks.push_back(out.mid(at + 8).trimmed().toLong());
        }
        if (int(peaks.size()) != rounds) {
            ++failed;
        } else {
            std::sort(peaks.begin(), peaks.end());
            std::printf("  %-22s %8.1f MB (%.1f)\n", s.name, peaks[peaks.size() / 2] / 1024.0, peaks.front() / 1024.0);
        }
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
