#include "os/shell.h"

#include "core/application.h"
#include "core/files.h"

#include <QProcess>
#include <memory>
#include <optional>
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
    // What the opener answered, kept apart from the process, which frees itself when it ends.
    auto answer = std::make_shared<std::optional<bool>>();
    QObject::connect(opener, &QProcess::finished, opener, [opener, answer](int code, QProcess::ExitStatus status) {
        *answer = status == QProcess::NormalExit && code == 0;
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, answer](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            *answer = false;
            opener->deleteLater();
        }
    });
    // A web address is text; anything else is a file, whose name goes on byte for byte as the
    // file system has it, or not at all.
    QString targetArg = Q(target);
    if (!IsWebAddress(target) && !FileNameForProcess(target, targetArg)) {
        delete opener;
        return false;
    }
    opener->setProgram(Q(req.Program));
    opener->setArguments({targetArg});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start();
    // The wait for the answer keeps the program's events going, as an open box does.
    Application->RunModalLoop([answer] { return answer->has_value(); }, kOpenerStartMs + kOpenerAnswerMs);
    // No answer in time: an opener that runs on is taken as opening it.
    return answer->value_or(true);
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
