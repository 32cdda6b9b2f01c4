// The fonts the client draws with, as its own start-up leaves them: the program block run as
// plwin32 runs it (tests/client/game/fontprobe), in a program folder of its own with the shipped
// files, without the tests' font configuration, tells which fonts it found.
#include "ui/fontset.h"

#include "tempdir.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {
namespace fs = std::filesystem;

String SourceData() { return PL_DATA_DIR; }

// The names the font database adds of its own for the generic families.
const QStringList kGeneric = {"Sans Serif", "Serif", "Monospace"};

struct Told {
    QStringList dirs, families;
    std::map<QString, QString> faces;
    QString window;
};

Told Parse(const QByteArray& out)
{
    Told t;
    for (const QByteArray& raw : out.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QString rest = line.section(' ', 1);
        if (line.startsWith("dir "))
            t.dirs << QDir::cleanPath(rest);
        else if (line.startsWith("family "))
            t.families << rest;
        else if (line.startsWith("face "))
            t.faces[rest.section('=', 0, 0)] = rest.section('=', 1);
        else if (line.startsWith("window "))
            t.window = rest;
    }
    return t;
}

class ProgramFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.File("program folder");
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(SourceData()))
            if (e.path().filename() != "host")
                fs::copy(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::recursive);
        // The program itself, so that this folder is its program folder.
        fs::copy_file(PL_FONTPROBE_PROGRAM, fs::path(folder) / "fontprobe");
        fs::create_directories(dir.File("home"));
    }
    // Starts the program with the machine's environment but the tests' font configuration, in a
    // home of its own so that no font cache is shared; extra adds to what it gets.
    Told Start(const std::map<QString, QString>& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FONTCONFIG_FILE");
        env.remove("FONTCONFIG_PATH");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("HOME", QString::fromStdString(dir.File("home")));
        env.insert("XDG_CACHE_HOME", QString::fromStdString(dir.File("home/cache")));
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QString::fromStdString(folder));
        child.start(QString::fromStdString(folder + "/fontprobe"), {});
        const bool ended = child.waitForFinished(60000);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_TRUE(ended) << "the program was still running after 60 s";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return Parse(out);
    }
    ScopedTempDir dir;
    String folder;
};
}

TEST_F(ProgramFonts, TheStartedClientSeesOnlyTheLiberationFamily)
{
    const QString liberation = QDir::cleanPath(QString::fromUtf8(LiberationFontFolder()));
    ASSERT_FALSE(liberation.isEmpty()) << "the set-up installs the Liberation fonts";
    const Told t = Start();
    // Only the family's folder is read: not the machine's font folders nor a home's own.
    EXPECT_EQ(t.dirs.join(", ").toStdString(), liberation.toStdString());
    ASSERT_FALSE(t.families.isEmpty());
    for (const QString& f : t.families)
        EXPECT_TRUE(f.startsWith("Liberation") || kGeneric.contains(f)) << f.toStdString();
    const std::map<QString, QString> faces = {{"Arial", "Liberation Sans"}, {"MS Sans Serif", "Liberation Sans"},
        {"sans-serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"No Such Face", "Liberation Sans"}};
    EXPECT_EQ(t.faces, faces);
    EXPECT_EQ(t.window, "Liberation Sans");
}

TEST_F(ProgramFonts, AFontConfigurationSomeoneChoseIsKept)
{
    // A configuration of the player's own, offering one face of the family from a folder of its own.
    const String fonts = dir.File("my fonts");
    fs::create_directories(fonts);
    fs::copy_file(String(LiberationFontFolder()) + "/LiberationSans-Bold.ttf", fonts + "/mine.ttf");
    dir.Write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + fonts + "</dir><cachedir>" +
                                dir.File("home/cache") + "</cachedir></fontconfig>");
    const Told t = Start({{"FONTCONFIG_FILE", QString::fromStdString(dir.File("fonts.conf"))}});
    EXPECT_EQ(t.dirs.join(", ").toStdString(), QDir::cleanPath(QString::fromStdString(fonts)).toStdString());
    QStringList families = t.families;
    families.removeIf([](const QString& f) { return kGeneric.contains(f); });
    EXPECT_EQ(families.join(", ").toStdString(), "Liberation Sans");
    EXPECT_EQ(t.window, "Liberation Sans");
}
