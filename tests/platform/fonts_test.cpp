// The faces the forms name are drawn with their metric twins; the tests, and the program, see only
// those fonts.
#include "ui/fontfamily.h"
#include "core/codepage.h"
#include "ui/fontset.h"
#include "ui/graphics.h"

#include "tempdir.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

TEST(FontFamily, NamedFacesGetTheirTwinsOtherNamesStay)
{
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},   // face names are not case-sensitive
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Liberation Serif", "Liberation Serif"},
        {"Arial Black", "Arial Black"},   // a face of its own, not Arial
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenFontFamily(c.name), c.family) << c.name;
}

TEST(FontFamily, TheFormsFacesResolveToInstalledTwins)
{
    for (const char* name : {"Arial", "MS Sans Serif"}) {
        for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold)}) {
            TFont f;
            f.Name = name;
            f.Style = style;
            QFontInfo info(f.ToQFont());
            EXPECT_EQ(info.family(), "Liberation Sans") << name;
            EXPECT_EQ(info.bold(), style == fsBold) << name;
        }
    }
}

TEST(FontFamily, TheTestsSeeOnlyTheLiberationFonts)
{
    // Whatever else the machine has installed (DejaVu, Noto, ...), the tests' fontconfig file
    // offers only these, so pixel measures are the same everywhere.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QStringList generic = {"Sans Serif", "Serif", "Monospace"};   // the font database's own names
    for (const QString& f : families)
        EXPECT_TRUE(f.startsWith("Liberation") || generic.contains(f)) << f.toStdString();
    EXPECT_EQ(QFontInfo(QFont("Sans Serif")).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("Serif")).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(QFont("Monospace")).family(), "Liberation Mono");
    EXPECT_EQ(QFontInfo(QFont("No Such Face")).family(), "Liberation Sans");
}

TEST(FontFamily, BoldTwoDigitNumbersFitTheBoardColumns)
{
    // The board writes its numbers 2 pixels into 16-pixel columns at size 9 (8 after Small),
    // the cards at size 12 (10) 3 pixels into 25-pixel cells.
    struct Case {
        int size;
        int room;
    } cases[] = {{9, 14}, {8, 14}, {12, 21}, {10, 21}};
    for (const Case& c : cases) {
        TFont f;
        f.Name = "Arial";
        f.Size = c.size;
        f.Style = fsBold;
        QFontMetrics m(f.ToQFont());
        for (const char* n : {"10", "44", "75"})
            EXPECT_LE(m.boundingRect(n).right() + 1, c.room) << n << " at size " << c.size;
    }
}

// ---- measures of texts

TEST(TextMeasure, ATextIsMeasuredOncePerFaceSizeAndStyleAsTheFontMetricsSay)
{
    auto font = [](const char* name, int size, TFontStyles style, TColor color = clBlack) {
        TFont f;
        f.Name = name;
        f.Size = size;
        f.Style = style;
        f.Color = color;
        return f;
    };
    struct Case {
        TFont font;
        String text;
        bool measuredBefore;
    } cases[] = {
        {font("Arial", 11, 0), "Measured once", false},
        {font("Arial", 11, 0), "Measured once", true},
        {font("Arial", 11, 0, clRed), "Measured once", true},   // the colour changes no measure
        {font("Arial", 11, fsBold), "Measured once", false},
        {font("Arial", 11, fsItalic), "Measured once", false},
        {font("Arial", 12, 0), "Measured once", false},
        {font("Times New Roman", 11, 0), "Measured once", false},
        {font("Arial", 11, 0), "Measured once ", false},
        {font("Arial", 11, 0), "", false},
        {font("Arial", 11, 0), "", true},
        {font("Arial", 11, 0), String("caf\xe9"), false},   // Windows-1252, as the windows show it
        {font("Arial", 11, 0), String(300, 'W'), false},   // a long text is not kept
        {font("Arial", 11, 0), String(300, 'W'), false},
    };
    for (const Case& c : cases) {
        const int64_t before = TextsMeasured();
        const TextMeasure m = MeasureText(c.font, c.text);
        EXPECT_EQ(TextsMeasured() - before, c.measuredBefore ? 0 : 1) << c.text;
        const QFontMetrics metrics(c.font.ToQFont());
        EXPECT_EQ(m.Width, metrics.horizontalAdvance(AnsiToQ(c.text))) << c.text;
        EXPECT_EQ(m.Height, metrics.height()) << c.text;
        EXPECT_EQ(m.Ascent, metrics.ascent()) << c.text;
    }
}

TEST(TextMeasure, WhatIsKeptIsBoundedAndStaysRight)
{
    // Far more distinct texts than are kept (a host's lines): each measure is still the right one.
    TFont f;
    f.Name = "Arial";
    f.Size = 10;
    for (int i = 0; i < 3000; ++i) {
        const String text = "line " + IntToStr(i);
        ASSERT_EQ(MeasureText(f, text).Width, QFontMetrics(f.ToQFont()).horizontalAdvance(AnsiToQ(text))) << text;
    }
    const int64_t before = TextsMeasured();
    MeasureText(f, "line 2999");
    EXPECT_EQ(TextsMeasured(), before);   // the last ones are kept
}

// ---- the program's own font set

TEST(ProgramFontSet, AFontConfigurationSomeoneChoseIsLeftAlone)
{
    if (qEnvironmentVariableIsSet("PL_TEST_PROGRAM_FONTS"))
        GTEST_SKIP() << "runs in the tests' own font configuration";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"));
    EXPECT_FALSE(UseProgramFontSet());
    EXPECT_NE(String(LiberationFontFolder()), "");   // the set-up installs the family
}

TEST(ProgramFontSet, TheProgramSeesOnlyTheLiberationFamily)
{
    if (qEnvironmentVariableIsSet("PL_TEST_PROGRAM_FONTS")) {
        // The child run: it started as the program does, with the machine's own fonts around.
        ASSERT_EQ(qgetenv("PL_TEST_PROGRAM_FONTS"), "in use");
        const QStringList generic = {"Sans Serif", "Serif", "Monospace"};
        for (const QString& f : QFontDatabase::families())
            EXPECT_TRUE(f.startsWith("Liberation") || generic.contains(f)) << f.toStdString();
        for (const char* face : {"Arial", "MS Sans Serif", "DejaVu Sans", "Noto Sans", "sans-serif"})
            EXPECT_EQ(QFontInfo(QFont(face)).family(), "Liberation Sans") << face;
        EXPECT_EQ(QFontInfo(QFont("Times New Roman")).family(), "Liberation Serif");
        TFont bold;
        bold.Name = "Arial";
        bold.Style = fsBold;
        EXPECT_TRUE(QFontInfo(bold.ToQFont()).bold());
        return;
    }
    // Without a configuration of the tests', in a home of its own so no cache is shared.
    ScopedTempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("FONTCONFIG_FILE");
    env.remove("FONTCONFIG_PATH");
    env.insert("PL_TEST_PROGRAM_FONTS", "1");
    env.insert("HOME", QString::fromStdString(home.Path()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(home.File("cache")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ProgramFontSet.TheProgramSeesOnlyTheLiberationFamily"});
    ASSERT_TRUE(child.waitForFinished(60000));
    QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}
