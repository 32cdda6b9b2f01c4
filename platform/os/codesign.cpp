#include "os/codesign.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace codesign {
namespace {

String& TheTool() {
    static String t = "osslsigncode";
    return t;
}

QString Q(const String& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kVerifyTimeoutMs = 30000;

}  // namespace

Result Verify(const String& file, const String& trustStore) {
    if (file.empty() || !QFileInfo(Q(file)).isFile()) return {false, "the file is missing"};
    if (trustStore.empty() || !QFileInfo(Q(trustStore)).isFile())
        return {false, "no trust store is set up"};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Q(TheTool()), {"verify", "-in", Q(file), "-CAfile", Q(trustStore)});
    if (!p.waitForStarted(kVerifyTimeoutMs)) return {false, "the signature check tool is missing"};
    if (!p.waitForFinished(kVerifyTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {false, "the signature check did not finish"};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {false, "the signature is missing, altered or not trusted"};
    return {true, ""};
}

void SetTool(const String& program) { TheTool() = program; }
String Tool() { return TheTool(); }

}
