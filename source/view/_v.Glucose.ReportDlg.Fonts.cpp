/*
 * Picks the fallback font families for a report text from the scripts found in it.
 */
#include "view/_v.Glucose.ReportDlg.Fonts.h"

namespace {

const QString kKorean = QStringLiteral("Noto Sans CJK KR");
const QString kChinese = QStringLiteral("Noto Sans CJK SC");
const QString kLatin = QStringLiteral("DejaVu Sans");

bool IsHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool IsHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

void AddOnce(QStringList& AList, const QString& AFamily)
{
    if (!AFamily.isEmpty() && !AList.contains(AFamily))
        AList << AFamily;
}

} // namespace

QStringList ReportFontFamilies(const QString& APrimary, const QString& AText)
{
    bool hangul = false;
    bool han = false;
    // One pass over the code points records whether any falls in the ranges IsHangul or IsHan
    // tests.
    for (const char32_t c : AText.toUcs4()) {
        hangul = hangul || IsHangul(c);
        han = han || IsHan(c);
    }
    QStringList families;
    // The order is the primary family, then the CJK family the text needs, then both CJK families
    // and the Latin one as fallbacks. AddOnce drops repeats and an empty primary. For Han-only
    // text with primary P, the list is P, Chinese, Korean, Latin.
    AddOnce(families, APrimary);
    if (hangul)
        AddOnce(families, kKorean);
    if (han)
        AddOnce(families, kChinese);
    AddOnce(families, kKorean);
    AddOnce(families, kChinese);
    AddOnce(families, kLatin);
    return families;
}

void ReportFontFamiliesAssign(QFont& AFont, const QString& APrimary, const QString& AText)
{
    AFont.setFamilies(ReportFontFamilies(APrimary, AText));
}
