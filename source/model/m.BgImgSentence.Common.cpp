/*
 * Converts the band enumerations and the font-style set to and from the names stored in a settings
 * text, builds the paths of the header and footer pictures, and produces the two built-in settings
 * texts. Each name table is indexed by enumerator ordinal, so the text forms follow the
 * enumeration order in the header. The picture path for a band prefers the person's picture in the
 * data folder and falls back to the shipped default, checking the disk on every call.
 */
#include "model/m.BgImgSentence.Common.h"

#include "framework/mProgramFolder.h"

#include <QFile>

namespace {

// The index of a style name is its bit number: index i stands for 1u << i, so "fsUnderline" at
// index 2 is the value 4.
const char* const kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const char* const kVerticalNames[] = {"vaTop", "vaCenter", "vaBottom"};
const char* const kHorizontalNames[] = {"haLeft", "haCenter", "haRight"};

// A linear search whose matching index is cast to E, so the table must list the names in
// enumerator order; the comparison is exact and case-sensitive, and AValue is left untouched when
// nothing matches.
template <class E, size_t N>
bool FromName(const QString& AText, const char* const (&ANames)[N], E& AValue)
{
    for (size_t i = 0; i < N; ++i)
        if (AText == QLatin1String(ANames[i])) {
            AValue = static_cast<E>(i);
            return true;
        }
    return false;
}

// The folder is taken by value so the slash is added to the copy: "a" becomes "a/", and "a/" stays
// as it is.
QString WithSlash(QString AFolder)
{
    if (!AFolder.endsWith('/'))
        AFolder += '/';
    return AFolder;
}

// The eleven lines come in the order BgImgSentenceKeys lists; only the margin, display flag, font
// size, font colour and value differ between the two bands.
QString Settings(int AMargin, bool ADisplay, int AFontSize, const char* AFontColor, const QString& AValue)
{
    const QStringList lines = {
        QStringLiteral("Margin=%1").arg(AMargin),
        QStringLiteral("BackgroundKind=0"),
        QStringLiteral("BackgroundColor=$00FFFFFF"),
        QStringLiteral("SentenceDisplay=%1").arg(ADisplay ? "True" : "False"),
        QStringLiteral("VerticalAlign=vaCenter"),
        QStringLiteral("HorizontalAlign=haLeft"),
        QStringLiteral("FontName="),
        QStringLiteral("FontSize=%1").arg(AFontSize),
        QStringLiteral("FontColor=%1").arg(QLatin1String(AFontColor)),
        QStringLiteral("FontStyles="),
        QStringLiteral("Value=") + AValue,
    };
    // join puts CR LF only between lines; the extra one gives the last line its terminator too.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString UserOrDefault(const QString& AUser, const QString& ADefault)
{
    // Existence is checked at call time only, so a later call can give the other path.
    return QFile::exists(AUser) ? AUser : ADefault;
}

} // namespace

QString FontStylesToStr(TFontStyles AStyles)
{
    QStringList names;
    // Only the four low bits are examined: 5 (bold and underline) gives "fsBold,fsUnderline", and
    // higher bits are dropped.
    for (int i = 0; i < 4; ++i)
        if (AStyles & (1u << i))
            names << QLatin1String(kStyleNames[i]);
    return names.join(',');
}

TFontStyles StrToFontStyles(const QString& AText)
{
    TFontStyles styles = 0;
    // Each part is trimmed, so "fsBold, fsItalic" gives 3; a repeated name sets the same bit
    // again, and unknown names add nothing.
    for (const QString& name : AText.split(',', Qt::SkipEmptyParts))
        for (int i = 0; i < 4; ++i)
            if (name.trimmed() == QLatin1String(kStyleNames[i]))
                styles |= 1u << i;
    return styles;
}

// The ordinal indexes the table directly, so the value must be one of the three enumerators.
QString VerticalAlignToStr(TVerticalAlign AValue) { return QLatin1String(kVerticalNames[static_cast<int>(AValue)]); }
QString HorizontalAlignToStr(THorizontalAlign AValue) { return QLatin1String(kHorizontalNames[static_cast<int>(AValue)]); }
bool StrToVerticalAlign(const QString& AText, TVerticalAlign& AValue) { return FromName(AText, kVerticalNames, AValue); }
bool StrToHorizontalAlign(const QString& AText, THorizontalAlign& AValue) { return FromName(AText, kHorizontalNames, AValue); }

QString ExeDir() { return WithSlash(ProgramDataFolder()); }

QString DefaultImgDir()
{
    // The program carries them as resources; the tests read them from the source tree.
    const QString resource = QStringLiteral(":/resources/images/");
    // The header's default picture is the witness for the resource folder; without it the folder
    // comes from the environment variable or, when that is empty, the compiled-in path, with
    // "images/" appended.
    if (QFile::exists(resource + QStringLiteral("HeaderDefault.bmp")))
        return resource;
    const QString dir = qEnvironmentVariable("VELTRANA_RESOURCES_DIR");
    return WithSlash(dir.isEmpty() ? QStringLiteral(VELTRANA_RESOURCES_DIR) : dir) + QStringLiteral("images/");
}

QString HeaderUserImgFileName() { return ExeDir() + QStringLiteral("Header.bmp"); }
QString FooterUserImgFileName() { return ExeDir() + QStringLiteral("Footer.bmp"); }
QString HeaderDefaultImgFileName() { return DefaultImgDir() + QStringLiteral("HeaderDefault.bmp"); }
QString FooterDefaultImgFileName() { return DefaultImgDir() + QStringLiteral("FooterDefault.bmp"); }
QString HeaderImgFileName() { return UserOrDefault(HeaderUserImgFileName(), HeaderDefaultImgFileName()); }
QString FooterImgFileName() { return UserOrDefault(FooterUserImgFileName(), FooterDefaultImgFileName()); }

QSize HeaderPictureBox() { return QSize(1436, 222); }
QSize FooterPictureBox() { return QSize(1436, 74); }

// The header band hides its sentence, with margin 10 and 36 points; the footer shows it, with
// margin 4 and 24 points, and its empty value makes the band draw the default sentence.
QString HeadDefaultSettings() { return Settings(10, false, 36, "$00000000", QStringLiteral("Veltrana DMS")); }
QString FootDefaultSettings() { return Settings(4, true, 24, "$00FFFFFF", QString()); }

const QStringList& BgImgSentenceKeys()
{
    // Built once, on the first call, and shared by every later caller.
    static const QStringList keys = {
        QStringLiteral("Margin"), QStringLiteral("BackgroundKind"), QStringLiteral("BackgroundColor"),
        QStringLiteral("SentenceDisplay"), QStringLiteral("VerticalAlign"), QStringLiteral("HorizontalAlign"),
        QStringLiteral("FontName"), QStringLiteral("FontSize"), QStringLiteral("FontColor"),
        QStringLiteral("FontStyles"), QStringLiteral("Value"),
    };
    return keys;
}
