#include "os/shell.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace shell {
namespace {

Recorder& TheRecorder() {
    static Recorder r;
    return r;
}

String& TheOpener() {
    static String o = "xdg-open";
    return o;
}

// How long Open waits for the opener to start and for its answer.
constexpr int kOpenerStartMs = 5000;
constexpr int kOpenerAnswerMs = 3000;

QString Q(const String& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

bool Launch(const Request& req) {
    if (TheRecorder()) return TheRecorder()(req);
    if (req.Program.empty()) return false;
    QStringList args;
    for (const String& a : req.Args) args << Q(a);
    return QProcess::startDetached(Q(req.Program), args);
}

}  // namespace

bool Open(const String& target) {
    if (target.empty()) return false;
    const Request req{TheOpener(), {target}};
    if (TheRecorder()) return TheRecorder()(req);
    // The opener hands the file on and ends at once, with a status that says whether the
    // desktop had a way to open it; one that runs on is taken as opening it.
    auto* opener = new QProcess;
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) opener->deleteLater();
    });
    opener->setProgram(Q(req.Program));
    opener->setArguments({Q(target)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(kOpenerStartMs)) return false;
    if (!opener->waitForFinished(kOpenerAnswerMs)) return true;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

bool Start(const String& program, const std::vector<String>& args) {
    return Launch(Request{program, args});
}

bool IsWebAddress(const String& address) {
    String lower = LowerCase(address);
    size_t schemeLen = 0;
    if (lower.rfind("http://", 0) == 0) schemeLen = 7;
    else if (lower.rfind("https://", 0) == 0) schemeLen = 8;
    else return false;
    if (address.size() <= schemeLen || address[schemeLen] == '/') return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'') return false;
    return true;
}

void SetRecorder(Recorder recorder) { TheRecorder() = std::move(recorder); }
void SetOpener(const String& program) { TheOpener() = program; }
String Opener() { return TheOpener(); }

}
