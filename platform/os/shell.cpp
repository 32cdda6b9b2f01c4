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
    return Launch(Request{TheOpener(), {target}});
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
