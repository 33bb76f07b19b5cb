/*
 * Builds the report page's template as a flat list of objects in page units, in the order they are
 * painted, so each later object lies over earlier ones. Small helpers fill in the repeated
 * settings for memos, pictures, header cells and colour squares. AddMatrix adds the analysis
 * table's cells, and ReportTemplate places everything else. Texts hold bracketed names that the
 * page expands when it is prepared, and the pictures are created here without any image.
 */
#include "view/_v.Glucose.ReportDlg.Template.h"

#include <tuple>

namespace {

// Stored with the Korean face; every object gets the language's face when it is printed.
const QString kStoredFont = QStringLiteral("\uAD74\uB9BC");
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kHeaderFill(0xBD, 0xD2, 0xE9);
const QColor kBlue(0x1A, 0x6C, 0xD2);
const QColor kRed(0xFA, 0x55, 0x35);
const QColor kLightGrey(0xE3, 0xE3, 0xE3);

TReportObject Memo(const char* AName, double ALeft, double ATop, double AWidth, double AHeight, const QString& AText,
                   int AFontPx, bool ABold, QColor AColor = Qt::black, Qt::Alignment AAlign = Qt::AlignLeft | Qt::AlignTop)
{
    TReportObject o;
    o.Name = QString::fromLatin1(AName);
    o.Rect = QRectF(ALeft, ATop, AWidth, AHeight);
    o.Text = AText;
    o.FontName = kStoredFont;
    o.FontPx = AFontPx;
    o.Bold = ABold;
    o.FontColor = AColor;
    o.Align = AAlign;
    return o;
}

// ATransparentWhite decides whether white pixels are dropped when the picture is drawn, which lets
// the page show through charts and pies; the header and footer pictures keep their white.
TReportObject Picture(const char* AName, double ALeft, double ATop, double AWidth, double AHeight, bool ATransparentWhite)
{
    TReportObject o;
    o.Name = QString::fromLatin1(AName);
    o.Kind = TReportObjectKind::Picture;
    o.Rect = QRectF(ALeft, ATop, AWidth, AHeight);
    o.FontName = kStoredFont;
    o.TransparentWhite = ATransparentWhite;
    return o;
}

TReportObject HeaderCell(const char* AName, double ALeft, double ATop, double AWidth, double AHeight, const QString& AText)
{
    // Header cells have 12 px centred text with one unit of extra letter spacing, the header fill
    // and a grey frame; the matrix cells take the same look without the fill.
    TReportObject o = Memo(AName, ALeft, ATop, AWidth, AHeight, AText, 12, false, Qt::black, Qt::AlignCenter);
    o.CharSpacing = 1;
    o.Fill = kHeaderFill;
    o.FrameColor = kGrey;
    return o;
}

TReportObject Square(const char* AName, double ALeft, double ATop, QColor AColor)
{
    TReportObject o;
    o.Name = QString::fromLatin1(AName);
    o.Kind = TReportObjectKind::Shape;
    // A 12 by 12 square, filled and framed in one colour, that serves as a legend's colour key.
    o.Rect = QRectF(ALeft, ATop, 12, 12);
    o.FontName = kStoredFont;
    o.Fill = AColor;
    o.FrameColor = AColor;
    return o;
}

void AddMatrix(std::vector<TReportObject>& AObjects)
{
    // The column lefts match the header cells above: 86.02 for the row titles, and 451.54 to
    // 632.95 for the four count columns under Hypo, Target, Hyper and Sum.
    static const double lefts[9] = {86.02, 205.54, 270.01, 330.48, 390.95, 451.54, 512.01, 572.48, 632.95};
    static const double tops[11] = {476.54, 495.43, 514.33, 533.23, 554.91, 573.80, 592.70, 611.60, 630.50, 649.39, 668.29};
    // Cells are added column by column, 9 times 11 = 99 of them, named Memo25 and then Memo27 to
    // Memo124.
    int number = 25;
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 11; ++r) {
            // Widths match the headers above them: 119.37 under Memo16, 64.47 under Avg, and 60.47
            // elsewhere.
            const double width = c == 0 ? 119.37 : c == 1 ? 64.47 : 60.47;
            // Column 5 stands under the Hypo header (451.54) and column 7 under Hyper (572.48), so
            // their counts are printed blue and red.
            const QColor color = c == 5 ? kBlue : c == 7 ? QColor(Qt::red) : QColor(Qt::black);
            // The text "[c,r]" makes Expand ask OnGetValue for "c,r"; for example, column 2, row 4
            // asks for "2,4".
            TReportObject o = Memo("", lefts[c], tops[r], width, 18.90, QStringLiteral("[%1,%2]").arg(c).arg(r), 12, false,
                                   color, Qt::AlignCenter);
            o.Name = QStringLiteral("Memo%1").arg(number);
            // 26 is the title over the counts.
            number += number == 25 ? 2 : 1;
            o.CharSpacing = 1;
            o.FrameColor = kGrey;
            // Every column except the first, which holds the row titles, gets InsetX 7.
            if (c > 0)
                o.InsetX = 7;
            AObjects.push_back(std::move(o));
        }
}

} // namespace

std::vector<TReportObject> ReportTemplate()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    // Objects are pushed in paint order, so an object pushed later is drawn over any earlier one
    // it overlaps.
    std::vector<TReportObject> p;
    p.push_back(Memo("Memo9", 481.35, 16.76, 270.77, 18.90, QStringLiteral("Corvelle, Inc | www.corvelle.com"), 11, true,
                     kSilver, Qt::AlignRight | Qt::AlignBottom));
    p.push_back(Picture("ImageHeader", 34.02, 35.65, 718.00, 111.00, false));
    p.push_back(Memo("Memo1", 407.53, 157.72, 318.14, 18.90, QStringLiteral("[BirthDate]: [UserBirthdate] ( [UserGender] )"), 15,
                     true, kGrey, right));
    p.push_back(Memo("Memo2", 74.02, 177.61, 317.48, 26.46, QStringLiteral("[Name]: [UserName]          "), 21, true));
    p.push_back(Memo("Memo13", 408.19, 184.39, 317.48, 22.68, QStringLiteral("[DateOfService]: [DayOfTreatment]"), 15, true, kGrey,
                     Qt::AlignRight | Qt::AlignBottom));
    TReportObject line;
    line.Name = QStringLiteral("Line3");
    line.Kind = TReportObjectKind::Line;
    // With zero height, PaintLine draws from (74.56, 206.07) to (391.13, 206.07), just below
    // Memo2, which ends at 204.07.
    line.Rect = QRectF(74.56, 206.07, 316.57, 0);
    line.FontName = kStoredFont;
    line.FrameColor = Qt::black;
    line.FrameWidth = 2;
    p.push_back(line);
    p.push_back(Memo("Memo14", 74.05, 219.09, 597.17, 18.90, QStringLiteral("[GlucoseGraph] ( [StartPeriod] ~ [EndPeriod] )"), 15,
                     true));
    // The legend title sits on a filled band beside the chart, with Memo5 and Memo4 stacked under
    // it at 264 and 284, each 20 high.
    TReportObject legend = Memo("Memo6", 612.00, 244.00, 120.00, 20.00, QStringLiteral("[Legend]"), 12, true, Qt::white,
                                Qt::AlignCenter);
    legend.Fill = QColor(0x00, 0x81, 0xC6);
    p.push_back(legend);
    p.push_back(Picture("ImageChart", 86.02, 245.66, 521.41, 164.00, true));
    // The hypo and hyper lines differ only in name, top and text; both get the header fill and
    // InsetX 7.
    for (const auto& [name, top, text] : {std::tuple{"Memo5", 264.0, "[Hypo]: [UserHypo]"}, std::tuple{"Memo4", 284.0, "[Hyper]: [UserHyper]"}}) {
        TReportObject o = Memo(name, 612.00, top, 120.00, 20.00, QString::fromLatin1(text), 12, true, Qt::black, Qt::AlignCenter);
        o.Fill = kHeaderFill;
        o.InsetX = 7;
        p.push_back(o);
    }
    p.push_back(Memo("Memo15", 74.84, 415.50, 597.17, 18.90, QStringLiteral("[AnalysisMatrix] ( [StartPeriod] ~ [EndPeriod] )"), 15,
                     true));
    // Memo16 is the empty corner over the row titles. Memo26 spans the four count columns (4 x
    // 60.47, about 241.89 wide) in the upper half, with Hypo, Target, Hyper and Sum under it.
    p.push_back(HeaderCell("Memo16", 86.02, 438.74, 119.37, 37.80, QString()));
    p.push_back(HeaderCell("Memo22", 205.54, 438.74, 64.47, 37.80, QStringLiteral("[Avg]")));
    p.push_back(HeaderCell("Memo21", 270.01, 438.74, 60.47, 37.80, QStringLiteral("[Min]")));
    p.push_back(HeaderCell("Memo23", 330.48, 438.74, 60.47, 37.80, QStringLiteral("[Max]")));
    p.push_back(HeaderCell("Memo24", 390.95, 438.74, 60.47, 37.80, QStringLiteral("[SD]")));
    p.push_back(HeaderCell("Memo26", 451.54, 438.74, 241.89, 18.90, QStringLiteral("[MeasurementCnt]")));
    p.push_back(HeaderCell("Memo17", 451.54, 457.64, 60.47, 18.90, QStringLiteral("[Hypo]")));
    p.push_back(HeaderCell("Memo18", 512.01, 457.64, 60.47, 18.90, QStringLiteral("[Target]")));
    p.push_back(HeaderCell("Memo19", 572.48, 457.64, 60.47, 18.90, QStringLiteral("[Hyper]")));
    p.push_back(HeaderCell("Memo20", 632.95, 457.64, 60.47, 18.90, QStringLiteral("[Sum]")));
    AddMatrix(p);
    // Four analysis titles, each 162.52 wide, stand above the four pie pictures at the same lefts.
    p.push_back(Memo("Memo10", 68.43, 690.00, 162.52, 18.90, QStringLiteral("[Meal Analysis]"), 15, false));
    p.push_back(Memo("Memo11", 236.21, 690.00, 162.52, 18.90, QStringLiteral("[Integrated Analysis]"), 15, false));
    p.push_back(Memo("Memo12", 403.74, 690.00, 162.52, 18.90, QStringLiteral("[Hyper Analysis]"), 15, false));
    p.push_back(Memo("Memo125", 571.52, 690.00, 162.52, 18.90, QStringLiteral("[Hypo Analysis]"), 15, false));
    p.push_back(Picture("ImageMeal", 68.43, 712.43, 158.52, 130.00, true));
    p.push_back(Picture("ImageTotal", 236.21, 712.43, 158.52, 130.00, true));
    // The third column is titled with the hyper analysis and the fourth with the hypo analysis;
    // the pictures follow their columns, whatever their objects are called.
    p.push_back(Picture("ImageHypo", 403.74, 712.43, 158.52, 130.00, true));
    p.push_back(Picture("ImageHyper", 571.52, 712.43, 158.52, 130.00, true));

    // Each of the four legend columns has three rows, each a colour square with its text; the
    // squares are blue, red and light grey in that order in every column.
    struct TLegendColumn { double X; const char* Squares[3]; const char* Memos[3]; const char* Texts[3]; };
    static const TLegendColumn columns[] = {
        {82, {"Shape1", "Shape2", "Shape4"}, {"Memo126", "Memo128", "Memo130"},
         {"[ChartMealAnalysisPreValue]", "[ChartMealAnalysisPostValue]", "[ChartMealAnalysisEtcValue]"}},
        {250, {"Shape5", "Shape6", "Shape7"}, {"Memo132", "Memo134", "Memo136"},
         {"[ChartTotalAnalysisHypoValue]", "[ChartTotalAnalysisHyperValue]", "[ChartTotalAnalysisTargetValue]"}},
        {418, {"Shape8", "Shape9", "Shape10"}, {"Memo138", "Memo140", "Memo142"},
         {"[ChartHyperAnalysisPreValue]", "[ChartHyperAnalysisPostValue]", "[ChartHyperAnalysisEtcValue]"}},
        {586, {"Shape11", "Shape12", "Shape13"}, {"Memo144", "Memo146", "Memo148"},
         {"[ChartHypoAnalysisPreValue]", "[ChartHypoAnalysisPostValue]", "[ChartHypoAnalysisEtcValue]"}},
    };
    static const double rows[3] = {854, 874, 894};
    const QColor colors[3] = {kBlue, kRed, kLightGrey};
    for (const TLegendColumn& column : columns)
        for (int r = 0; r < 3; ++r) {
            p.push_back(Square(column.Squares[r], column.X, rows[r], colors[r]));
            // Each text starts 11 units right of its square and spans from 2 above to 14 below the
            // row top. For the row at 854, the square (854 to 866) and the text (852 to 868) are
            // therefore both centred on 860.
            p.push_back(Memo(column.Memos[r], column.X + 11, rows[r] - 2, 132, 16, QString::fromLatin1(column.Texts[r]), 9, false,
                             Qt::black, Qt::AlignLeft | Qt::AlignVCenter));
        }

    p.push_back(Memo("Memo3", 75.59, 914.84, 175.62, 18.46, QStringLiteral("<[Remark]>"), 15, true));
    // The remark box is pushed before MemoRemark, so the remark text is drawn inside and over the
    // frame.
    TReportObject box;
    box.Name = QStringLiteral("Shape3");
    box.Kind = TReportObjectKind::Shape;
    box.Rect = QRectF(74.02, 933.97, 656.00, 106.39);
    box.FontName = kStoredFont;
    box.FrameColor = kSilver;
    box.FrameWidth = 2;
    p.push_back(box);
    TReportObject remark = Memo("MemoRemark", 78.00, 938.00, 647.62, 98.46, QString(), 15, true);
    // This is the only template object given a hint, so the preview reports clicks on it by name.
    remark.Hint = QStringLiteral("Click");
    // Expand is off, so brackets typed into the remark are printed as they are instead of being
    // looked up.
    remark.Expand = false;
    p.push_back(remark);
    p.push_back(Memo("Memo8", 73.91, 1043.40, 655.43, 11.34, QStringLiteral("[DeviceList][DeviceCnt]: [DeviceCommaStr]"), 9, false,
                     kGrey, Qt::AlignLeft | Qt::AlignVCenter));
    p.push_back(Picture("ImageFooter", 34.02, 1058.86, 718.00, 37.00, false));
    TReportObject addr = Memo("Memo7", 49.13, 1063.57, 687.87, 30.24, QStringLiteral("[Addr]"), 11, true, Qt::white,
                              Qt::AlignLeft | Qt::AlignVCenter);
    // Hidden, so Paint skips it unless OnBeforePrint makes it visible.
    addr.Visible = false;
    p.push_back(addr);
    return p;
}
