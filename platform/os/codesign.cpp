#include "os/codesign.h"

#include "core/application.h"
#include "core/clock.h"
#include "core/files.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>

namespace codesign {
namespace {

String& TheTool() {
    static String t = "osslsigncode";
    return t;
}

int& TheTimeout() {
    static int ms = 30000;
    return ms;
}

QString Q(const String& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// How often the wait looks at the clock and at the program quitting.
constexpr int kLookEveryMs = 20;

bool Quitting() { return App().Terminated() || QCoreApplication::closingDown(); }

QStringList Arguments(const QString& file, const QString& trustStore, const QString& revocationList)
{
    QStringList args = {"verify", "-in", file, "-CAfile", trustStore};
    // The tool fetches the revocation lists that certificates name unless told not to; a list
    // address that never answers would hold the check, one that cannot be reached would fail a
    // good program. With a local list it checks revocation against that list alone.
    if (revocationList.isEmpty())
        args << "-ignore-crl";
    else
        args << "-CRLfile" << revocationList << "-ignore-cdp";
    return args;
}

}  // namespace

Result Verify(const String& file, const String& trustStore, const String& revocationList) {
    // Names as the file system has them, byte for byte, and handed to the tool unchanged.
    auto isFile = [](const String& name) {
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::path(name), ec);
    };
    if (file.empty() || !isFile(file)) return {false, "the file is missing"};
    if (trustStore.empty() || !isFile(trustStore))
        return {false, "no trust store is set up"};
    if (!revocationList.empty() && !isFile(revocationList))
        return {false, "no revocation list file"};
    QString fileArg, storeArg, listArg;
    if (!FileNameForProcess(file, fileArg) || !FileNameForProcess(trustStore, storeArg) ||
        !FileNameForProcess(revocationList, listArg))
        return {false, "the file's name cannot be handed to the check"};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // What the tool says is not kept: only its exit tells.
    p.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&p, &QProcess::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    const int64_t started = Clock::Current().NowMs();
    bool timedOut = false, quitting = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Quitting())
            quitting = true;
        else if (Clock::Current().NowMs() - started >= TheTimeout())
            timedOut = true;
        else
            return;
        loop.quit();
    });
    p.start(Q(TheTool()), Arguments(fileArg, storeArg, listArg));
    // The wait keeps the event loop running, as an HTTP transfer does.
    if (!failedToStart && p.state() != QProcess::NotRunning) {
        look.start(kLookEveryMs);
        loop.exec();
        look.stop();
    }
    if (failedToStart) return {false, "no signature check tool"};
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        if (quitting || Quitting()) return {false, "the program is ending"};
        if (timedOut)
            return {false, "the check took over " + IntToStr(TheTimeout() / 1000) + " s"};
        return {false, "the signature check did not finish"};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {false, "no trusted signature"};
    return {true, ""};
}

void SetTool(const String& program) { TheTool() = program; }
String Tool() { return TheTool(); }
void SetTimeoutMs(int ms) { TheTimeout() = ms; }
int TimeoutMs() { return TheTimeout(); }

}
