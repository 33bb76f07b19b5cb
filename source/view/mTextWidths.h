#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <optional>

// The widths of texts in one font, each measured once: measuring lays the text out, and a view
// that fits its columns again after every fill, sort or filter asks for the same texts each time.
class TTextWidths
{
public:
    int Of(const QFont& AFont, const QString& AText)
    {
        // Another font measures differently; a long-running view sees many texts.
        if (!FMetrics || AFont != FFont || FWidths.size() > kMaxKept) {
            FWidths.clear();
            FFont = AFont;
            FMetrics.emplace(FFont);
        }
        if (const auto it = FWidths.constFind(AText); it != FWidths.constEnd())
            return it.value();
        const int width = FMetrics->horizontalAdvance(AText);
        FWidths.insert(AText, width);
        return width;
    }

private:
    static constexpr qsizetype kMaxKept = 8192;
    QFont FFont;
    std::optional<QFontMetrics> FMetrics;
    QHash<QString, int> FWidths;
};
