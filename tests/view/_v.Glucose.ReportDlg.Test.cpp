// The report dialog end to end on the program's units: the saved PDF and JPEG show the page the
// preview shows, printing gives a page per copy, failures and mail outcomes are reported as they
// are, and the zoom, kind and note controls behave as the person sees them.
#include "view/_v.Glucose.ReportDlg.h"

#include "Accessible.h"
#include "Poppler.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/mUtils.Desktop.h"
#include "support/DialogAnswer.h"
#include "support/FileSizeLimit.h"
#include "support/TestWait.h"
#include "support/UnitsFixture.h"
#include "view/_frBgImg.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Glucose.ReportDlg.Fonts.h"
#include "view/_v.Glucose.ReportDlg.Preview.h"
#include "view/_v.Glucose.ReportDlg.Printers.h"
#include "view/_v.Glucose.ReportDlg.TextFit.h"
#include "view/_v.Glucose.ReportDlg.Values.h"
#include "view/mUtils.Printer.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGlyphRun>
#include <QRawFont>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QApplication>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {


class TFilePrinters : public IReportPrinters
{
public:
    explicit TFilePrinters(QString AFile) : FFile(std::move(AFile)) {}
    int Count() const override { return 1; }
    QString Name(int) const override { return QStringLiteral("File"); }
    int DefaultIndex() const override { return 0; }
    void Select(int AIndex) override { FSelected = AIndex; }
    int Selected() const override { return FSelected; }
    QString OutputFileName(int) const override { return FFile; }

private:
    QString FFile;
    int FSelected = -1;
};

// A person with readings on screen, the public documents in the test's folder, and the dialog's
// questions answered by the test.
class ReportDialog : public ::testing::Test
{
protected:
    ReportDialog()
    {
        SetPublicDocumentsFolder(Docs());
        // The forms that render the chart and the pies, as the program has them.
        Chart = std::make_unique<TvGlucoseChart>();
        Pies = std::make_unique<TvGlucoseReportDlgChart>();
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"));

        auto& hooks = TvGlucosePrintDlg::Hooks();
        hooks.SaveName = [this](const QString& ADir, const QString& AName, const QString&, const QString&) {
            Proposed = QDir(ADir).filePath(AName);
            return Chosen;
        };
        hooks.Message = [this](const QString& AText, bool AError) { Messages << (AError ? "error: " : "") + AText; };
        hooks.OpenFile = [this](const QString& AFile) { Opened << AFile; };
        hooks.NoteDialog = [this](QString& ANote) {
            NoteShown = ANote;
            ANote = Note;
            return true;
        };
    }
    ~ReportDialog() override
    {
        TvGlucosePrintDlg::Hooks() = {};
        SetPublicDocumentsFolder(QString());
    }

    // A stored person with readings a day and an hour apart, on screen as the report's person.
    static void ShowPerson(const QString& AFirst, const QString& ALast, TDateTime AFirstReading = EncodeDateTime(2024, 3, 1, 8, 0, 0, 0))
    {
        TUser user;
        user.SetFirstName(AFirst);
        user.SetLastName(ALast);
        user.SetHypo(70);
        user.SetHyper(180);
        const int values[] = {60, 65, 100, 150, 200, 250, 120, 90};
        for (int i = 0; i < 8; ++i) {
            auto g = std::make_unique<TGlucose>();
            g->SetDate(DateTimeToText(AFirstReading + i + i / 24.0));
            g->SetValue(values[i]);
            g->SetEvent(i % 2 ? 0x10 : 0x20);
            user.Glucoses().push_back(std::move(g));
        }
        DB->UserUpdate(user);
        MsgRouter->Notify(enUserAssigned, user.ID());
        MsgRouter->Notify(enGlucoseFromUser, std::make_shared<TGlucoseDbAdater>(user.ID()));
        MsgRouter->Notify(enGlucoseTimeLineDraw);
        MsgRouter->Notify(enGlucoseReportDlgBegin);
    }

    static QString Docs()
    {
        QDir().mkpath(QStringLiteral("docs"));
        return QDir::current().absoluteFilePath(QStringLiteral("docs"));
    }
    TvmGlucoseReportDlg& Vm() const { return *VMList->Get<TvmGlucoseReportDlg>(); }

    TUnitsFixture Fixture;
    std::unique_ptr<TvGlucoseChart> Chart;
    std::unique_ptr<TvGlucoseReportDlgChart> Pies;
    QString Chosen;
    QString Proposed;
    QStringList Messages;
    QStringList Opened;
    QString Note;
    QString NoteShown;
};

// The mean difference of two pictures of the page, each brought to the same small size (so the
// comparison does not depend on resolution or anti-aliasing), in grey levels 0..255.
double MeanDifference(const QImage& A, const QImage& B)
{
    const QSize size(198, 280);
    const QImage a = A.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = B.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (size.width() * size.height());
}

// The colour at a point given in page units.
QColor At(const QImage& AImage, double AX, double AY)
{
    return AImage.pixelColor(static_cast<int>(AX * AImage.width() / ReportPageWidth), static_cast<int>(AY * AImage.height() / ReportPageHeight));
}

bool Near(const QColor& A, const QColor& B, int ATolerance = 24)
{
    return std::abs(A.red() - B.red()) <= ATolerance && std::abs(A.green() - B.green()) <= ATolerance &&
           std::abs(A.blue() - B.blue()) <= ATolerance;
}

QString PdfInfo(const QString& AFile)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {AFile});
    p.waitForFinished(kTestRunWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage PdfPage(const QString& AFile)
{
    const QString prefix = QDir::current().absoluteFilePath(QStringLiteral("rendered"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"), AFile, prefix});
    p.waitForFinished(kTestRunWaitMs);
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

TEST_F(ReportDialog, SavedPdfAndJpegShowThePageThePreviewShows)
{
    TvGlucosePrintDlg dialog;
    const QImage preview = dialog.Page().Render(96);
    // The page as prepared: the header fill of the matrix, the note box, the legend squares.
    EXPECT_TRUE(Near(At(preview, 230, 450), QColor(0xBD, 0xD2, 0xE9)));
    EXPECT_TRUE(Near(At(preview, 88, 860), QColor(0x1A, 0x6C, 0xD2)));
    // The chart and a pie are on the page: the red of the readings above the range in the chart
    // frame, the hyper pie's slices in its column.
    const auto hasColour = [&preview](QRectF AArea, QColor AColour) {
        for (double y = AArea.top(); y < AArea.bottom(); y += 1)
            for (double x = AArea.left(); x < AArea.right(); x += 1)
                if (Near(At(preview, x, y), AColour, 30))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(QRectF(86, 246, 521, 164), QColor(0xFA, 0x55, 0x35)));
    EXPECT_TRUE(hasColour(QRectF(404, 712, 158, 130), QColor(0x1A, 0x6C, 0xD2)));
    EXPECT_TRUE(hasColour(QRectF(236, 712, 158, 130), QColor(0xFA, 0x55, 0x35)));
    const TReportObject* line = dialog.Page().PreparedObject(QStringLiteral("Memo144"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->Text.endsWith(QStringLiteral("Pre-meal"))) << line->Text.toStdString();
    const TReportObject* legend = dialog.Page().PreparedObject(QStringLiteral("Memo2"));
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->Text.contains(QStringLiteral("Anna Berg")));

    Chosen = QDir(Docs()).filePath(QStringLiteral("anna.pdf"));
    QString file;
    ASSERT_TRUE(dialog.ExportPDF(file, true));
    EXPECT_EQ(file, Chosen);
    EXPECT_EQ(Opened, QStringList{Chosen}) << "the saved PDF is shown";
    const QString info = PdfInfo(file);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Veltrana DMS Report")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1")))) << info.toStdString();
    const QImage pdf = PdfPage(file);
    ASSERT_FALSE(pdf.isNull());
    EXPECT_LT(MeanDifference(pdf, preview), 6.0);
    EXPECT_TRUE(Near(At(pdf, 230, 450), QColor(0xBD, 0xD2, 0xE9)));

    Chosen = QDir(Docs()).filePath(QStringLiteral("anna.jpg"));
    ASSERT_TRUE(dialog.ExportJPEG(file, true));
    const QImage jpeg(Chosen);
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_FALSE(QFile::exists(QDir(Docs()).filePath(QStringLiteral("anna.1.jpg"))));
    EXPECT_LT(MeanDifference(jpeg, preview), 6.0);
    EXPECT_TRUE(Near(At(jpeg, 88, 860), QColor(0x1A, 0x6C, 0xD2)));
}

// The part of a picture of the page that a page rectangle covers.
QImage Crop(const QImage& AImage, const QRectF& APageRect)
{
    const double sx = AImage.width() / ReportPageWidth;
    const double sy = AImage.height() / ReportPageHeight;
    return AImage.copy(QRectF(APageRect.left() * sx, APageRect.top() * sy, APageRect.width() * sx, APageRect.height() * sy).toRect());
}

int DarkPixels(const QImage& AImage)
{
    int dark = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            dark += qGray(AImage.pixel(x, y)) < 128;
    return dark;
}

// Korean and Chinese names, on pages of every kind of interface language: each character is drawn
// from a font that has it (no box), and the PDF and the JPEG show the name as the preview does.
TEST_F(ReportDialog, KoreanAndChineseNamesAreDrawnInFontsThatHaveThem)
{
    // Family: the language's own CJK font, or on a page of another language the font of the name's
    // script (a fallback of the system's choosing may draw Han in Japanese shapes).
    struct TCase { int Language; const char* First; const char* Last; const char* Full; const char* Family; const char* Shot; };
    for (const TCase& c : {TCase{1, "민지", "김", "민지 김", "KR", "en-ko"}, TCase{3, "伟", "王", "伟 王", "SC", "fi-zh"},
                           TCase{0, "민지", "김", "민지김", "KR", "ko-ko"}, TCase{2, "伟", "王", "伟王", "SC", "zh-zh"},
                           TCase{0, "伟", "王", "伟王", "KR", "ko-zh"}, TCase{2, "민지", "김", "민지김", "SC", "zh-ko"}}) {
        SCOPED_TRACE(c.Shot);
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        ShowPerson(QString::fromUtf8(c.First), QString::fromUtf8(c.Last));
        TvGlucosePrintDlg dialog;
        const TReportObject* memo = dialog.Page().PreparedObject(QStringLiteral("Memo2"));
        ASSERT_TRUE(memo);
        const QString name = QString::fromUtf8(c.Full);
        ASSERT_TRUE(memo->Text.contains(name)) << memo->Text.toStdString();

        // Every glyph of the name comes from a CJK font that has it (glyph 0 is the box).
        QFont font;
        ReportFontFamiliesAssign(font, memo->FontName, memo->Text);
        font.setPixelSize(memo->FontPx);
        font.setBold(memo->Bold);
        QTextLayout layout(QString(name).remove(QLatin1Char(' ')), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("Noto Sans CJK ") + QLatin1String(c.Family));
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u);
        }

        const QImage preview = dialog.Page().Render(96);
        const QImage shown = Crop(preview, memo->Rect);
        EXPECT_GT(DarkPixels(shown), 30) << "the name has ink";

        Chosen = QDir(Docs()).filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.Shot)));
        QString file;
        ASSERT_TRUE(dialog.ExportPDF(file, true));
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {file});
        fonts.waitForFinished(kTestRunWaitMs);
        EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("NotoSansCJK")));
        const QImage pdf = PdfPage(file);
        ASSERT_FALSE(pdf.isNull());
        EXPECT_LT(MeanDifference(Crop(pdf, memo->Rect), shown), 12.0);

        Chosen = QDir(Docs()).filePath(QStringLiteral("%1.jpg").arg(QString::fromLatin1(c.Shot)));
        ASSERT_TRUE(dialog.ExportJPEG(file, true));
        const QImage jpeg(Chosen);
        ASSERT_FALSE(jpeg.isNull());
        EXPECT_LT(MeanDifference(Crop(jpeg, memo->Rect), shown), 12.0);

        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty()) {
            Crop(preview, memo->Rect.adjusted(-10, -10, 200, 10)).save(folder + QStringLiteral("/name-%1-preview.png").arg(QString::fromLatin1(c.Shot)));
            Crop(pdf, memo->Rect.adjusted(-10, -10, 200, 10)).save(folder + QStringLiteral("/name-%1-pdf.png").arg(QString::fromLatin1(c.Shot)));
        }
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// Every text of the page is whole in its box in each of the six languages: wrapped or set smaller
// where the language's words or its face's height need it, never cut off by the box.
TEST_F(ReportDialog, EveryTextIsWholeInItsBoxInEveryLanguage)
{
    struct TCase { int Language; const char* Shot; };
    for (const TCase& c : {TCase{0, "ko"}, TCase{1, "en"}, TCase{2, "zh"}, TCase{3, "fi"}, TCase{4, "sv"}, TCase{5, "it"}}) {
        SCOPED_TRACE(c.Shot);
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        ShowPerson(QStringLiteral("Anna-Kaarina"), QStringLiteral("Berg"));
        TvGlucosePrintDlg dialog;
        int texts = 0;
        for (const TReportObject& o : dialog.Page().PreparedObjects()) {
            if (o.Kind != TReportObjectKind::Memo || !o.Visible || o.Text.trimmed().isEmpty())
                continue;
            SCOPED_TRACE(o.Name.toStdString() + " " + o.Text.toStdString());
            ++texts;
            const TReportMemoText fit = ReportMemoTextFit(o);
            EXPECT_TRUE(fit.Fits);
            EXPECT_GE(fit.Scale, 0.6) << "still readable";
            EXPECT_TRUE(o.Rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(fit.Ink))
                << fit.Ink.x() << "," << fit.Ink.y() << " " << fit.Ink.width() << "x" << fit.Ink.height();
        }
        EXPECT_GT(texts, 100);
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty()) {
            dialog.resize(1000, 1000);
            dialog.show();
            QApplication::processEvents();
            dialog.Preview()->grab().save(folder + QStringLiteral("/%1-preview.png").arg(QString::fromLatin1(c.Shot)));
            dialog.Page().Render(192).save(folder + QStringLiteral("/%1-page.png").arg(QString::fromLatin1(c.Shot)));
        }
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// The report's headings in every language: one that does not fit on a line takes a second line
// before it is drawn smaller; only a word longer than its column may make it smaller. The pie
// titles keep one size, and no heading overlaps the pictures or the matrix or leaves the page.
TEST_F(ReportDialog, LongHeadingsTakeTwoLinesBeforeGettingSmaller)
{
    const char* const headings[] = {"Memo22", "Memo21", "Memo23", "Memo24", "Memo26", "Memo17", "Memo18", "Memo19",
                                    "Memo20", "Memo10", "Memo11", "Memo12", "Memo125", "Memo14", "Memo15"};
    const char* const titles[] = {"Memo10", "Memo11", "Memo12", "Memo125"};
    const char* const pictures[] = {"ImageChart", "ImageMeal", "ImageTotal", "ImageHypo", "ImageHyper"};
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"));
        TvGlucosePrintDlg dialog;
        const TReportPage& page = dialog.Page();
        for (const char* name : headings) {
            const TReportObject* o = page.PreparedObject(QString::fromLatin1(name));
            ASSERT_TRUE(o) << name;
            SCOPED_TRACE(std::string(name) + " " + o->Text.toStdString());
            const TReportMemoText fit = ReportMemoTextFit(*o);
            EXPECT_TRUE(fit.Fits);
            bool wordsFit = true;
            for (const QString& word : o->Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                TReportObject probe = *o;
                probe.Text = word;
                probe.MaxScale = 1;
                probe.Rect.setHeight(1000);
                wordsFit = wordsFit && ReportMemoTextFit(probe).Scale >= 0.999;
            }
            if (wordsFit) {
                EXPECT_GE(fit.Scale, 0.999) << "made smaller while a second line would hold it";
            } else {
                EXPECT_GE(fit.Scale, 0.75) << "a long word, still readable";
            }
            EXPECT_TRUE(QRectF(0, 0, ReportPageWidth, ReportPageHeight).contains(o->Rect)) << "on the page";
            for (const char* picture : pictures)
                EXPECT_FALSE(o->Rect.intersects(page.PreparedObject(QString::fromLatin1(picture))->Rect)) << "over " << picture;
        }
        const double scale = ReportMemoTextFit(*page.PreparedObject(QStringLiteral("Memo10"))).Scale;
        for (const char* name : titles)
            EXPECT_DOUBLE_EQ(ReportMemoTextFit(*page.PreparedObject(QString::fromLatin1(name))).Scale, scale)
                << name << " has a size of its own";
        // The pies are drawn whole in their frames, however much room the titles took.
        for (const char* name : {"ImageMeal", "ImageTotal", "ImageHypo", "ImageHyper"}) {
            const TReportObject* pie = page.PreparedObject(QString::fromLatin1(name));
            ASSERT_TRUE(pie->Drawing) << name;
            EXPECT_LE(pie->DrawingSize.height(), std::lround(pie->Rect.height())) << name;
        }
        // The matrix's header and cells keep to their columns: none overlaps another, and the
        // matrix ends no further right than the note's box.
        std::vector<const TReportObject*> matrix;
        for (const TReportObject& o : page.PreparedObjects())
            if (o.Kind == TReportObjectKind::Memo && o.Rect.top() >= 438 && o.Rect.bottom() <= 688)
                matrix.push_back(&o);
        const double noteRight = page.PreparedObject(QStringLiteral("Shape3"))->Rect.right();
        for (size_t i = 0; i < matrix.size(); ++i) {
            EXPECT_LE(matrix[i]->Rect.right(), noteRight + 0.01) << matrix[i]->Name.toStdString();
            for (size_t j = i + 1; j < matrix.size(); ++j)
                EXPECT_FALSE(matrix[i]->Rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(matrix[j]->Rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                    << matrix[i]->Name.toStdString() << " overlaps " << matrix[j]->Name.toStdString();
        }
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
            page.Render(150).save(folder + QStringLiteral("/headings-%1.png").arg(QString::fromLatin1(TextsFit::kLanguages[language])));
    }
    TextsFit::SwitchLanguage(1);
}

// Each pie's title stands centred over its pie, with room between the title's last line and the
// pie, in every language: on one line or, where a title needs it (Finnish, Swedish), on two.
TEST_F(ReportDialog, PieTitlesStandCentredOverTheirPiesWithRoomBelow)
{
    const std::pair<const char*, const char*> columns[] = {
        {"Memo10", "ImageMeal"}, {"Memo11", "ImageTotal"}, {"Memo12", "ImageHypo"}, {"Memo125", "ImageHyper"}};
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"));
        TvGlucosePrintDlg dialog;
        const double dpi = 300, s = dpi / 96;
        const QImage page = dialog.Page().Render(dpi).convertToFormat(QImage::Format_RGB32);
        for (const auto& [titleName, pieName] : columns) {
            SCOPED_TRACE(titleName);
            const TReportObject* title = dialog.Page().PreparedObject(QString::fromLatin1(titleName));
            const TReportObject* pie = dialog.Page().PreparedObject(QString::fromLatin1(pieName));
            ASSERT_TRUE(title && pie && pie->Drawing);
            const TReportMemoText fit = ReportMemoTextFit(*title);
            ASSERT_FALSE(fit.Ink.isEmpty());
            const QRectF drawn(
                pie->Rect.topLeft(), QSizeF(pie->DrawingSize).scaled(pie->Rect.size(), Qt::KeepAspectRatio));
            EXPECT_NEAR(fit.Ink.center().x(), drawn.center().x(), 2.0) << "the title stands beside its pie's centre";
            // Down the pie's middle from under the title's ink: the first of the pie's pixels.
            const int x = static_cast<int>(drawn.center().x() * s);
            int y = static_cast<int>(std::ceil(fit.Ink.bottom() * s)) + 1;
            while (y < page.height() && qGray(page.pixel(x, y)) > 235)
                ++y;
            ASSERT_LT(y, static_cast<int>(drawn.bottom() * s)) << "the pie is drawn";
            EXPECT_GE(y / s - fit.Ink.bottom(), 4.0) << "the title sits on its pie";
        }
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
            dialog.Page().Render(300).save(folder +
                QStringLiteral("/report-300dpi-%1.png").arg(QString::fromLatin1(TextsFit::kLanguages[language])));
    }
    TextsFit::SwitchLanguage(1);
}

// A framed text keeps off its frame's lines in every language, also where its box was sized to
// the language's text (Italian "Numero di misurazioni" and "Intervallo target", Swedish "Summa").
TEST_F(ReportDialog, FramedTextsKeepOffTheirFrames)
{
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"));
        TvGlucosePrintDlg dialog;
        for (const TReportObject& o : dialog.Page().PreparedObjects()) {
            if (o.Kind != TReportObjectKind::Memo || !o.FrameColor.isValid() || o.Text.trimmed().isEmpty())
                continue;
            SCOPED_TRACE((o.Name + QLatin1Char(' ') + o.Text).toStdString());
            const TReportMemoText fit = ReportMemoTextFit(o);
            const QRectF clear = o.Rect.adjusted(1, 1, -1, -1);
            EXPECT_GE(fit.Ink.left(), clear.left());
            EXPECT_LE(fit.Ink.right(), clear.right());
            EXPECT_GE(fit.Ink.top(), clear.top());
            EXPECT_LE(fit.Ink.bottom(), clear.bottom());
        }
    }
    TextsFit::SwitchLanguage(1);
}

// The chart's outer date labels are whole in the saved PDF, whatever the language's date format:
// no ink at the ends of the chart's picture. The newest reading comes just after a midnight, so
// the last label stands near the end.
TEST_F(ReportDialog, ChartDatesAreWholeInThePdf)
{
    for (const int language : {0, 3, 5}) {
        SCOPED_TRACE(language);
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"), EncodeDateTime(2024, 3, 1, 17, 30, 0, 0));
        TvGlucosePrintDlg dialog;
        const TReportObject* chart = dialog.Page().PreparedObject(QStringLiteral("ImageChart"));
        ASSERT_TRUE(chart);
        Chosen = QDir(Docs()).filePath(QStringLiteral("chart-%1.pdf").arg(language));
        QString file;
        ASSERT_TRUE(dialog.ExportPDF(file, true));
        const QImage picture = Crop(PdfPage(file), chart->Rect).convertToFormat(QImage::Format_RGB32);
        ASSERT_GT(picture.width(), 100);
        EXPECT_GT(DarkPixels(picture), 100) << "the chart is drawn";
        const auto inkAt = [&picture](int AFrom, int ATo) {
            for (int y = 0; y < picture.height(); ++y)
                for (int x = AFrom; x <= ATo; ++x)
                    if (qGray(picture.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        EXPECT_FALSE(inkAt(0, 1)) << "the first date is cut";
        EXPECT_FALSE(inkAt(picture.width() - 2, picture.width() - 1)) << "the last date is cut";
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// A part of the PDF's page, given in page units, as a picture at ADpi.
QImage PdfArea(const QString& AFile, const QRectF& APageRect, int ADpi)
{
    const double s = ADpi / 96.0;
    const QRect area = QRectF(APageRect.topLeft() * s, APageRect.size() * s).toRect();
    const QString prefix = QDir::current().absoluteFilePath(QStringLiteral("area-%1").arg(ADpi));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(ADpi), QStringLiteral("-x"), QString::number(area.x()),
                                         QStringLiteral("-y"), QString::number(area.y()), QStringLiteral("-W"), QString::number(area.width()),
                                         QStringLiteral("-H"), QString::number(area.height()), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), AFile, prefix});
    p.waitForFinished(kTestRunWaitMs);
    return QImage(prefix + QStringLiteral(".png"));
}

// The sizes of the pictures a PDF holds, as pdfimages lists them.
QList<QSize> PdfImageSizes(const QString& AFile)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), AFile});
    p.waitForFinished(kTestRunWaitMs);
    QList<QSize> sizes;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() > 4)
            sizes << QSize(f[3].toInt(), f[4].toInt());
    }
    return sizes;
}

// The top edge of the chart's target band in a picture of the chart: where, going down a column,
// the band's colour begins, and over how many pixels the colour changes from what is above it to
// the band's. Both are the medians over columns across the chart, so a reading's point or line
// across the edge does not count.
struct TBandEdge
{
    double Top = -1;
    int Width = 1000;
};
TBandEdge BandEdge(const QImage& AChart)
{
    const QColor band(0xBF, 0xFF, 0xDF);
    const QImage image = AChart.convertToFormat(QImage::Format_RGB32);
    std::vector<int> tops, widths;
    for (int i = 1; i < 40; ++i) {
        const int x = image.width() * (10 + 2 * i) / 100;
        int y = 0;
        while (y < image.height() && !Near(image.pixelColor(x, y), band, 6))
            ++y;
        if (y >= image.height() || y < 8)
            continue;
        // Above the edge: the plot's background, a few pixels higher still.
        const int step = std::max(3, image.height() / 40);
        const QColor above = image.pixelColor(x, std::max(0, y - step));
        int width = 0;
        for (int up = y - 1; up > 0 && !Near(image.pixelColor(x, up), above, 6) && !Near(image.pixelColor(x, up), band, 6); --up)
            ++width;
        tops.push_back(y);
        widths.push_back(width);
    }
    TBandEdge edge;
    if (tops.size() < 10)
        return edge;
    std::nth_element(tops.begin(), tops.begin() + static_cast<long>(tops.size() / 2), tops.end());
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    edge.Top = tops[tops.size() / 2];
    edge.Width = widths[widths.size() / 2];
    return edge;
}

// The chart is drawn at the resolution of the output it goes to, not blown up from a picture of
// its frame's size in screen pixels: in the PDF it is drawing, no picture; printed at 600 dots per
// inch (the printer's and the JPEG's way), at 300, and in the PDF seen at 600, its band's edge
// changes colour within a pixel or two rather than over the six a blown-up picture is blurred
// across. It is the whole chart in the same place as that picture: band where it was, the same
// axes, labels and points.
TEST_F(ReportDialog, TheChartIsSharpAtTheOutputsResolution)
{
    for (const int language : {0, 3, 5}) {
        SCOPED_TRACE(language);
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        ShowPerson(QStringLiteral("Anna"), QStringLiteral("Berg"));
        TvGlucosePrintDlg dialog;
        const TReportObject* chart = dialog.Page().PreparedObject(QStringLiteral("ImageChart"));
        ASSERT_TRUE(chart);
        // What the report had: the chart form's picture at the frame's size in pixels.
        TvmGlucoseChart* chartVm = VMList->Get<TvmGlucoseChart>();
        chartVm->ExportRect = QRect(0, 0, 521, 164);
        const QImage screenSized = chartVm->OnChartBmp()();
        const TBandEdge designed = BandEdge(screenSized);
        ASSERT_GE(designed.Top, 0) << "the band is drawn in its colour";

        Chosen = QDir(Docs()).filePath(QStringLiteral("sharp-%1.pdf").arg(language));
        QString file;
        ASSERT_TRUE(dialog.ExportPDF(file, true));
        EXPECT_FALSE(PdfImageSizes(file).contains(QSize(521, 164))) << "the chart is in the PDF as a picture";
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
            QFile::copy(file, folder + QStringLiteral("/report-%1.pdf").arg(language));
        struct TOutput
        {
            const char* Name;
            QImage Chart;
            double Dpi;
        };
        const TOutput outputs[] = {{"600 dpi", Crop(dialog.Page().Render(600), chart->Rect), 600},
                                   {"300 dpi", Crop(dialog.Page().Render(300), chart->Rect), 300},
                                   {"PDF", PdfArea(file, chart->Rect, 600), 600}};
        for (const TOutput& o : outputs) {
            SCOPED_TRACE(o.Name);
            ASSERT_FALSE(o.Chart.isNull());
            const TBandEdge edge = BandEdge(o.Chart);
            ASSERT_GE(edge.Top, 0) << "the band keeps its colour";
            EXPECT_LE(edge.Width, 2) << "the edge is blurred over " << edge.Width << " pixels";
            EXPECT_NEAR(edge.Top * 96.0 / o.Dpi, designed.Top, 1.5) << "the band stays where it was";
            // Brought back to the picture's size it is that picture: nothing cut, moved or missing.
            const QImage back =
                o.Chart.convertToFormat(QImage::Format_RGB32).scaled(screenSized.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(MeanDifference(back, screenSized), 4.0);
            if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
                o.Chart.save(folder + QStringLiteral("/chart-%1-%2.png").arg(language).arg(QString::fromLatin1(o.Name).remove(QLatin1Char(' '))));
        }
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

// The pies as the chart: drawn at the output's resolution, no picture in the PDF. Across the
// pie's left edge, along its middle row, the colour goes from the page's white to the silver
// border and on to the slice's colour within a pixel or two at each step, where a pie blown up
// from its frame's size in screen pixels is blurred over several.
TEST_F(ReportDialog, ThePiesAreSharpAtTheOutputsResolution)
{
    const QColor silver(0xC0, 0xC0, 0xC0);
    const QColor slices[] = {QColor::fromRgba(TvmGlucoseReportDlgChart::SliceColor1),
        QColor::fromRgba(TvmGlucoseReportDlgChart::SliceColor2),
        QColor::fromRgba(TvmGlucoseReportDlgChart::SliceColor3)};
    // The pixels between white and the first slice colour that are neither white, silver nor a
    // slice's colour; -1 when the row meets no slice.
    const auto blurred = [&](const QImage& APie) {
        const QImage image = APie.convertToFormat(QImage::Format_RGB32);
        const int y = image.height() / 2;
        int x = 0;
        while (x < image.width() && Near(image.pixelColor(x, y), Qt::white, 8))
            ++x;
        int between = 0;
        for (; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::any_of(std::begin(slices), std::end(slices), [&](const QColor& s) { return Near(c, s, 10); }))
                return between;
            between += !Near(c, silver, 10);
        }
        return -1;
    };
    TvGlucosePrintDlg dialog;
    Chosen = QDir(Docs()).filePath(QStringLiteral("pies.pdf"));
    QString file;
    ASSERT_TRUE(dialog.ExportPDF(file, true));
    const QList<QSize> inPdf = PdfImageSizes(file);
    auto* pies = VMList->Get<TvmGlucoseReportDlgChart>();
    const QImage page600 = dialog.Page().Render(600), page300 = dialog.Page().Render(300);
    struct TPie
    {
        const char* Name;
        std::function<QImage()> (TvmGlucoseReportDlgChart::*Bitmap)() const;
    };
    for (const TPie& p : {TPie {"ImageMeal", &TvmGlucoseReportDlgChart::OnMealBmp},
             TPie {"ImageTotal", &TvmGlucoseReportDlgChart::OnTotalBmp},
             TPie {"ImageHypo", &TvmGlucoseReportDlgChart::OnHypoBmp},
             TPie {"ImageHyper", &TvmGlucoseReportDlgChart::OnHyperBmp}}) {
        SCOPED_TRACE(p.Name);
        const TReportObject* pie = dialog.Page().PreparedObject(QString::fromLatin1(p.Name));
        ASSERT_TRUE(pie);
        const QSize frame(
            static_cast<int>(std::lround(pie->Rect.width())), static_cast<int>(std::lround(pie->Rect.height())));
        EXPECT_FALSE(inPdf.contains(frame)) << "the pie is in the PDF as a picture";
        pies->ExportRect = QRect(QPoint(0, 0), frame);
        const QImage screenSized = (pies->*p.Bitmap)()();
        ASSERT_GE(blurred(screenSized), 0) << "the pie has slices";
        struct TOutput
        {
            const char* Name;
            QImage Pie;
        };
        const TOutput outputs[] = {{"600 dpi", Crop(page600, pie->Rect)}, {"300 dpi", Crop(page300, pie->Rect)},
            {"PDF", PdfArea(file, pie->Rect, 600)}};
        for (const TOutput& o : outputs) {
            SCOPED_TRACE(o.Name);
            ASSERT_FALSE(o.Pie.isNull());
            const int between = blurred(o.Pie);
            EXPECT_GE(between, 0) << "the pie keeps its colours";
            EXPECT_LE(between, 4) << "the edge is blurred over " << between << " pixels";
            const QImage back = o.Pie.convertToFormat(QImage::Format_RGB32)
                                    .scaled(screenSized.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(MeanDifference(back, screenSized), 4.0) << "the same pie in the same place";
            if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
                o.Pie.save(folder +
                    QStringLiteral("/pie-%1-%2.png")
                        .arg(QString::fromLatin1(p.Name), QString::fromLatin1(o.Name).remove(QLatin1Char(' '))));
        }
    }
}

// A person with these readings (date and value), on screen as the report's person.
void ShowReadings(const std::vector<std::pair<TDateTime, int>>& AReadings)
{
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetHypo(70);
    user.SetHyper(180);
    for (const auto& [date, value] : AReadings) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(date));
        g->SetValue(value);
        user.Glucoses().push_back(std::move(g));
    }
    DB->UserUpdate(user);
    MsgRouter->Notify(enUserAssigned, user.ID());
    MsgRouter->Notify(enGlucoseFromUser, std::make_shared<TGlucoseDbAdater>(user.ID()));
    MsgRouter->Notify(enGlucoseTimeLineDraw);
    MsgRouter->Notify(enGlucoseReportDlgBegin);
}

// The reports of a person without readings, with one, and with two at one moment or a few
// milliseconds apart: poppler draws and reads each PDF without a word (a page without a line held a
// path without a point), and the PDF's chart shows both of the two readings' points.
TEST_F(ReportDialog, PopplerReadsEveryReportWithoutAWord)
{
    const TDateTime at = EncodeDateTime(2024, 3, 9, 8, 30, 0, 0);
    struct TCase { std::vector<std::pair<TDateTime, int>> Readings; const char* What; };
    const TCase cases[] = {
        {{}, "no reading"}, {{{at, 250}}, "one reading"}, {{{at, 250}, {at, 50}}, "two readings at one moment"},
        {{{at, 250}, {at + 4.0 / 86400000, 50}}, "two readings 4 ms apart"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ShowReadings(c.Readings);
        TvGlucosePrintDlg dialog;
        Chosen = QDir(Docs()).filePath(QStringLiteral("readings-%1.pdf").arg(&c - cases));
        QString file;
        ASSERT_TRUE(dialog.ExportPDF(file, true));
        EXPECT_EQ(PopplerComplaints(file).toStdString(), "");
        if (c.Readings.size() < 2)
            continue;
        const TReportObject* chart = dialog.Page().PreparedObject(QStringLiteral("ImageChart"));
        ASSERT_TRUE(chart);
        const QImage picture = PdfArea(file, chart->Rect, 192);
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
            picture.save(folder + QStringLiteral("/report-close-readings.png"));
        int hyper = 0, hypo = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                hyper += Near(picture.pixelColor(x, y), QColor(0xFA, 0x55, 0x35), 30);
                hypo += Near(picture.pixelColor(x, y), QColor(0x1A, 0x6C, 0xD2), 30);
            }
        EXPECT_GT(hyper, 20) << "the point of 250";
        EXPECT_GT(hypo, 20) << "the point of 50";
    }
}

// The matrix keeps to its column, up to the note's right edge, whatever its counts: five digits (the
// whole period of a person of 50,000 readings), seven, and the most a count can be, in every
// language; each count is whole in its cell.
TEST_F(ReportDialog, TheMatrixKeepsToItsColumnForAnyCount)
{
    for (int language = 0; language < 6; ++language) {
        TextsFit::SwitchLanguage(language);
        for (const char* count : {"50000", "1234567", "2147483647"}) {
            SCOPED_TRACE(std::string(TextsFit::kLanguages[language]) + " " + count);
            TReportPage page;
            page.OnGetValue = [&](const QString& AName) {
                const qsizetype comma = AName.indexOf(QLatin1Char(','));
                if (comma > 0 && AName.left(comma).toInt() >= 5)
                    return QString::fromLatin1(count);
                return ReportPageValue(Vm(), AName);
            };
            page.OnBeforePrint = [&](TReportObject& AObject) {
                if (AObject.Kind == TReportObjectKind::Memo)
                    ReportPageBeforePrint(Vm(), AObject);
            };
            page.Prepare();
            const double noteRight = page.PreparedObject(QStringLiteral("Shape3"))->Rect.right();
            std::vector<const TReportObject*> matrix;
            for (const TReportObject& o : page.PreparedObjects())
                if (o.Kind == TReportObjectKind::Memo && o.Rect.top() >= 438 && o.Rect.bottom() <= 688)
                    matrix.push_back(&o);
            for (size_t i = 0; i < matrix.size(); ++i) {
                const TReportObject& o = *matrix[i];
                SCOPED_TRACE(o.Name.toStdString() + " " + o.Text.toStdString());
                EXPECT_LE(o.Rect.right(), noteRight + 0.01);
                if (o.Text == QLatin1String(count)) {
                    const TReportMemoText fit = ReportMemoTextFit(o);
                    EXPECT_TRUE(fit.Fits) << "the count is cut";
                    EXPECT_TRUE(o.Rect.contains(fit.Ink));
                }
                for (size_t j = i + 1; j < matrix.size(); ++j)
                    EXPECT_FALSE(o.Rect.adjusted(0.5, 0.5, -0.5, -0.5)
                                     .intersects(matrix[j]->Rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                        << "overlaps " << matrix[j]->Name.toStdString();
            }
            if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty() && language == 5)
                page.Render(150).save(folder +
                    QStringLiteral("/matrix-%1-%2.png")
                        .arg(QString::fromLatin1(TextsFit::kLanguages[language]))
                        .arg(qstrlen(count)));
        }
    }
    TextsFit::SwitchLanguage(1);
}

// A name far longer than its box is drawn small and ends with an ellipsis inside the box, in the
// preview and in the PDF, instead of being clipped through a line.
TEST_F(ReportDialog, ALongNameEndsWithAnEllipsisInsideItsBox)
{
    const QString first = QStringLiteral("Maria").repeated(40);
    ShowPerson(first, QStringLiteral("Berg"));
    TvGlucosePrintDlg dialog;
    const TReportObject* memo = dialog.Page().PreparedObject(QStringLiteral("Memo2"));
    ASSERT_TRUE(memo);
    ASSERT_TRUE(memo->Text.contains(first));
    const TReportMemoText fit = ReportMemoTextFit(*memo);
    EXPECT_TRUE(fit.Fits);
    EXPECT_TRUE(memo->Rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(fit.Ink));

    Chosen = QDir(Docs()).filePath(QStringLiteral("long.pdf"));
    QString file;
    ASSERT_TRUE(dialog.ExportPDF(file, true));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(kTestRunWaitMs));
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(page.contains(QStringLiteral("MariaMariaMaria"))) << "the name's start is there";
    EXPECT_TRUE(page.contains(QChar(0x2026)) || page.contains(QStringLiteral("..."))) << "and it ends with an ellipsis";
    EXPECT_FALSE(page.contains(first)) << "not all of it";
}

// Opened as the program opens it (the router's open request, the bands loaded first), the page
// carries the shipped header and footer pictures, in the preview, the PDF and the JPEG.
TEST_F(ReportDialog, OpenedByTheProgramThePageHasItsBandPictures)
{
    Vm().SetOnOpen(&TvGlucosePrintDlg::Open);
    TvGlucosePrintDlg::Hooks().Printers = [] { return std::make_shared<TFilePrinters>(QStringLiteral("unused.pdf")); };
    bool seen = false;
    const TDialogAnswer answer = TDialogAnswer::Run<TvGlucosePrintDlg>([&](TvGlucosePrintDlg& shown) {
        TvGlucosePrintDlg* dialog = &shown;
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        seen = true;
        const QImage preview = dialog->Preview()->grab().toImage();
        const QImage page = dialog->Page().Render(96);
        QString file;
        Chosen = QDir(Docs()).filePath(QStringLiteral("bands.pdf"));
        ASSERT_TRUE(dialog->ExportPDF(file, true));
        const QImage pdf = PdfPage(Chosen);
        Chosen = QDir(Docs()).filePath(QStringLiteral("bands.jpg"));
        ASSERT_TRUE(dialog->ExportJPEG(file, true));
        const QImage jpeg(Chosen);
        ASSERT_FALSE(pdf.isNull());
        ASSERT_FALSE(jpeg.isNull());
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty()) {
            dialog->grab().save(folder + QStringLiteral("/dialog-opened.png"));
            pdf.save(folder + QStringLiteral("/bands-pdf.png"));
        }
        EXPECT_FALSE(preview.isNull());
        for (const char* name : {"ImageHeader", "ImageFooter"}) {
            SCOPED_TRACE(name);
            const TReportObject* band = dialog->Page().PreparedObject(QString::fromLatin1(name));
            ASSERT_TRUE(band);
            ASSERT_FALSE(band->Picture.isNull()) << "the band's picture is loaded";
            // The band's area is not blank on the page, and the files show it as the page does.
            const QImage shown = Crop(page, band->Rect);
            int inked = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    inked += qGray(shown.pixel(x, y)) < 240;
            EXPECT_GT(inked, shown.width() * shown.height() / 10);
            EXPECT_LT(MeanDifference(Crop(pdf, band->Rect), shown), 12.0);
            EXPECT_LT(MeanDifference(Crop(jpeg, band->Rect), shown), 12.0);
        }
    });
    MsgRouter->Notify(enGlucoseReportDlgOpen);
    EXPECT_TRUE(seen);
    Vm().SetOnOpen(nullptr);
}

TEST_F(ReportDialog, ExportReportsDoneOnlyForAFileThatWasWritten)
{
    DB->Option().SetExportKind(1);
    TvGlucosePrintDlg dialog;
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"));

    // A file the person chose to replace is replaced.
    Chosen = QDir(Docs()).filePath(QStringLiteral("old.jpg"));
    QFile old(Chosen);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Messages, QStringList{"Done"});
    EXPECT_FALSE(QImage(Chosen).isNull());

    // A place that cannot take the file: the failure is told, not "Done".
    Messages.clear();
    Chosen = QDir(Docs()).filePath(QStringLiteral("no-such-folder/report.jpg"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("error: ")) << Messages[0].toStdString();
    EXPECT_TRUE(button->isEnabled());

    // Cancelling the save dialog ends without a message.
    Messages.clear();
    Chosen.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(Messages.isEmpty());
}

// A disk that fills up while the report is saved (a new run of the test, which may write only so
// much per file: painting uses worker threads, which a forked child would not have): the system's
// reason is told, no "Done", and the file the person chose to replace stays.
TEST_F(ReportDialog, AFullDiskIsToldAndKeepsTheEarlierFile)
{
    const QByteArray earlier(3000, 'e');
    const auto target = [](const QString& AFolder, int AKind) {
        return QDir(AFolder).filePath(AKind == 0 ? QStringLiteral("old.pdf") : QStringLiteral("old.jpg"));
    };
    if (InFileSizeLimitedRun()) {
        QByteArray answer;
        for (const int kind : {0, 1}) {
            DB->Option().SetExportKind(kind);
            TvGlucosePrintDlg dialog;
            auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"));
            Chosen = target(FolderOfLimitedRun(), kind);
            Messages.clear();
            StartFileSizeLimit();
            QTest::mouseClick(button, Qt::LeftButton);
            answer += (Messages.join('|') + (Opened.isEmpty() ? "" : "|opened") + (button->isEnabled() ? "" : "|disabled")).toUtf8() + '\n';
        }
        AnswerFromLimitedRun(answer);
        return;
    }
    const QString shared = QDir::current().absoluteFilePath(QStringLiteral("shared"));
    QDir().mkpath(shared);
    for (const int kind : {0, 1}) {
        QFile old(target(shared, kind));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    const QList<QByteArray> answers = RunTestWithFileSizeLimit(8000, shared).split('\n');
    ASSERT_GE(answers.size(), 2) << answers.join('\n').toStdString();
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        const QByteArray& answer = answers[kind];
        EXPECT_TRUE(answer.startsWith("error: ")) << answer.toStdString();
        EXPECT_TRUE(answer.contains(std::strerror(EFBIG))) << answer.toStdString();
        EXPECT_FALSE(answer.contains("Done")) << answer.toStdString();
        EXPECT_FALSE(answer.contains('|')) << "one message, nothing opened, the button back: " << answer.toStdString();
        QFile kept(target(shared, kind));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlier);
    }
}

TEST_F(ReportDialog, ASecondPdfIsProposedUnderAUniqueName)
{
    TvGlucosePrintDlg dialog;
    QFile existing(QDir(Docs()).filePath(QStringLiteral("VeltranaDMS.pdf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString file;
    EXPECT_FALSE(dialog.ExportPDF(file, true));
    EXPECT_EQ(Proposed, QDir(Docs()).filePath(QStringLiteral("VeltranaDMS (2).pdf")));
}

// A public documents folder others can write, where another user planted links under the default
// names, leading into a folder of theirs: the proposed names pass them by, and a save under a
// link's name, chosen in the save dialog, is refused with the reason and writes nothing there.
// Another user's link needs root to make (lchown).
TEST_F(ReportDialog, AnotherUsersLinkInThePublicFolderIsNeverWrittenThrough)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "another user's link needs root";
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Docs()).constData(), 01777), 0);
    const QString theirs = QDir::current().absoluteFilePath(QStringLiteral("theirs"));
    QDir().mkpath(theirs);
    TvGlucosePrintDlg dialog;
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"));
    for (const int kind : {0, 1}) {
        const QString name = kind == 0 ? QStringLiteral("VeltranaDMS.pdf") : QStringLiteral("VeltranaDMS.jpg");
        SCOPED_TRACE(name.toStdString());
        DB->Option().SetExportKind(kind);
        const QString link = QDir(Docs()).filePath(name);
        const QString stolen = QDir(theirs).filePath(name);
        ASSERT_EQ(::symlink(QFile::encodeName(stolen).constData(), QFile::encodeName(link).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

        Messages.clear();
        Chosen = link;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Proposed, QDir(Docs()).filePath(name.left(11) + QStringLiteral(" (2)") + name.mid(11)));
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith("error: ")) << Messages[0].toStdString();
        EXPECT_TRUE(Messages[0].contains("another user")) << Messages[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(stolen)) << "nothing is written through the link";

        Messages.clear();
        Chosen = Proposed;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Messages, QStringList{"Done"});
        EXPECT_TRUE(QFileInfo(Proposed).isFile() && !QFileInfo(Proposed).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(stolen));
    }
}

TEST_F(ReportDialog, PrintingGivesAPagePerCopyAndZeroPrintsOne)
{
    for (const auto& [copies, pages] : {std::pair{2, 2}, std::pair{0, 1}}) {
        SCOPED_TRACE(testing::Message() << copies << " copies");
        const QString out = QDir::current().absoluteFilePath(QStringLiteral("printed-%1.pdf").arg(copies));
        TvGlucosePrintDlg::Hooks().Printers = [out] { return std::make_shared<TFilePrinters>(out); };
        Vm().SetPrinters(TvGlucosePrintDlg::Hooks().Printers());
        TvGlucosePrintDlg dialog;
        dialog.findChild<QSpinBox*>(QStringLiteral("EditCopy"))->setValue(copies);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonPrint")), Qt::LeftButton);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
        EXPECT_TRUE(PdfInfo(out).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << copies;
    }
}

// The installed printers of the program's list, one of which prints into a file.
class TListedFilePrinters : public TReportPrinters
{
public:
    explicit TListedFilePrinters(QString AFile) : FFile(std::move(AFile)) {}
    QString OutputFileName(int) const override { return FFile; }

private:
    QString FFile;
};

// "Printer Properties" opens the properties of the printer the report prints to; settings
// confirmed there (landscape here) are what the next print uses, a cancelled dialog keeps nothing.
TEST_F(ReportDialog, PrinterPropertiesHoldForTheNextPrint)
{
    InstallDialogOpeners();
    Printer().Printers = {QStringLiteral("Office"), QStringLiteral("R&D Laser")};
    Printer().DefaultIndex = 0;
    TPrinterDlg::ClearDocumentSettings();
    DB->Option().SetPrinterName(QStringLiteral("RD Laser"));   // stored without "&"
    const QString out = QDir::current().absoluteFilePath(QStringLiteral("properties.pdf"));
    Vm().SetPrinters(std::make_shared<TListedFilePrinters>(out));
    QStringList shown;
    bool confirm = false;
    TPrinterDlg::DialogRunner() = [&](QWidget* ADialog) {
        auto* dialog = qobject_cast<QPageSetupDialog*>(ADialog);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return false;
        shown << Printer().PrinterName();
        dialog->printer()->setPageOrientation(QPageLayout::Landscape);
        return confirm;
    };
    {
        TvGlucosePrintDlg dialog;
        auto* link = dialog.findChild<QLabel*>(QStringLiteral("LabelPrinterProperties"));
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(shown, QStringList{"R&D Laser"});
        EXPECT_FALSE(TPrinterDlg::HasDocumentSettings(QStringLiteral("R&D Laser"))) << "cancelled";
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonPrint")), Qt::LeftButton);
        EXPECT_TRUE(PdfInfo(out).contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]")))) << PdfInfo(out).toStdString();

        confirm = true;
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(shown.size(), 2);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonPrint")), Qt::LeftButton);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
        const QString info = PdfInfo(out);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595")))) << info.toStdString();
        // The page is on the paper, fitted: the matrix's header fill shows, scaled into the height.
        const QImage page = PdfPage(out);
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(page.width(), page.height());
    }
    TPrinterDlg::DialogRunner() = nullptr;
    TPrinterDlg::ClearDocumentSettings();
    Printer() = TPrinters();
    RemoveDialogOpeners();
}

// Texts made with a file name or a reason are translated as templates, and so are the save
// dialog's filters.
TEST_F(ReportDialog, ErrorsAndFiltersFollowTheInterfaceLanguage)
{
    DB->Option().SetLanguage(3);   // Finnish
    MsgRouter->Notify(enLanguageChanged);
    QStringList filters;
    TvGlucosePrintDlg::Hooks().SaveName = [&](const QString& ADir, const QString& AName, const QString& AFilter, const QString&) {
        filters << AFilter;
        return QDir(ADir).filePath(QStringLiteral("no-such-folder/") + AName);
    };
    {
        TvGlucosePrintDlg dialog;
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"));
        for (const int kind : {0, 1}) {
            SCOPED_TRACE(kind);
            Messages.clear();
            dialog.MenuItemSaveAsClick(kind);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(Messages.size(), 1);
            EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("error: Raporttia ei voitu kirjoittaa tiedostoon ") + Docs())) << Messages[0].toStdString();
        }
    }
    EXPECT_EQ(filters, (QStringList{QStringLiteral("PDF-asiakirjamuoto (*.pdf)|*.pdf"), QStringLiteral("JPEG-kuvamuoto(*.jpg;*.jpeg)|*.jpg;*.jpeg")}));
    EXPECT_TRUE(TfrBgImg::ImageFilter().startsWith(QStringLiteral("Kaikki (*.png *.jpg *.jpeg *.bmp);;PNG-kuva (*.png)"))) << TfrBgImg::ImageFilter().toStdString();
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST_F(ReportDialog, ZoomTrackBar)
{
    TvGlucosePrintDlg dialog;
    dialog.resize(904, 800);
    dialog.show();
    // At page width the label shows the factor the page is shown at, once the preview has its size.
    auto* zoomLabel = dialog.findChild<QLabel*>(QStringLiteral("LabelPageZoom"));
    QTRY_COMPARE_WITH_TIMEOUT(zoomLabel->text(), Format(QStringLiteral("x %f"), {dialog.Preview()->Zoom()}), kTestWaitMs);
    EXPECT_GT(dialog.Preview()->Zoom(), 0.5);
    auto* bar = dialog.findChild<QSlider*>(QStringLiteral("TrackBar"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("LabelPageZoom"));
    for (const auto& [position, zoom, text] : {std::tuple{0, 0.25, "x 0.25"}, std::tuple{1, 0.25, "x 0.25"}, std::tuple{8, 1.6, "x 1.60"}}) {
        SCOPED_TRACE(testing::Message() << "position " << position);
        bar->setValue(position == bar->value() ? position + 1 : position);
        bar->setValue(position);
        EXPECT_DOUBLE_EQ(dialog.Preview()->Zoom(), zoom) << position;
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
        EXPECT_EQ(dialog.Preview()->ZoomMode(), TReportZoomMode::Factor);
    }
}

TEST_F(ReportDialog, EveryZoomChoiceWorksEveryWay)
{
    TvGlucosePrintDlg dialog;
    dialog.resize(904, 800);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kTestWaitMs));
    auto* bar = dialog.findChild<QSlider*>(QStringLiteral("TrackBar"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("LabelPageZoom"));
    const auto radio = [&](const char* AName) { return dialog.findChild<QRadioButton*>(QString::fromLatin1(AName)); };
    const QList<QRadioButton*> radios{radio("RadioButtonTrackBar"), radio("RadioButtonPageWidth"), radio("RadioButtonWholePage")};
    bar->setValue(5);
    radio("RadioButtonPageWidth")->click();
    ASSERT_EQ(dialog.Preview()->ZoomMode(), TReportZoomMode::PageWidth);
    // The steps end where they began, so every way starts alike.
    const struct { const char* Radio; TReportZoomMode Mode; } steps[] = {
        {"RadioButtonWholePage", TReportZoomMode::WholePage},
        {"RadioButtonTrackBar", TReportZoomMode::Factor},
        {"RadioButtonPageWidth", TReportZoomMode::PageWidth},
    };
    for (const QString& way : ToggleWays()) {
        for (const auto& step : steps) {
            SCOPED_TRACE(way.toStdString() + ' ' + step.Radio);
            QRadioButton* chosen = radio(step.Radio);
            ASSERT_TRUE(ToggleBy(chosen, way));
            EXPECT_EQ(dialog.Preview()->ZoomMode(), step.Mode);
            if (step.Mode == TReportZoomMode::Factor) {
                EXPECT_DOUBLE_EQ(dialog.Preview()->Zoom(), 1.0);
            }
            EXPECT_EQ(label->text(), Format(QStringLiteral("x %f"), {dialog.Preview()->Zoom()}));
            for (QRadioButton* r : radios)
                EXPECT_EQ(r->isChecked(), r == chosen) << r->objectName().toStdString();
        }
    }
    // The chosen one stays chosen: a screen reader's Toggle cannot leave no choice at all.
    QRadioButton* pageWidth = radio("RadioButtonPageWidth");
    QAccessible::queryAccessibleInterface(pageWidth)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(pageWidth->isChecked());
    EXPECT_EQ(dialog.Preview()->ZoomMode(), TReportZoomMode::PageWidth);
}

// The side panel scrolls only up and down: whatever does not fit its width would be cut unseen.
TEST_F(ReportDialog, TheSidePanelShowsEveryControlWholeInEveryLanguage)
{
    TextsFit::ExpectFitsInEveryLanguage([] {
        auto dialog = std::make_unique<TvGlucosePrintDlg>();
        dialog->resize(904, 800);
        dialog->show();
        QCoreApplication::processEvents();
        auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
        const QWidget* viewport = scroll->viewport();
        for (const QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            if (w->isVisibleTo(dialog.get())) {
                EXPECT_LE(w->mapTo(viewport, QPoint(w->width(), 0)).x(), viewport->width()) << w->objectName().toStdString() << " is cut";
            }
        }
        return dialog;
    });
}

TEST_F(ReportDialog, ExportKindMenuShowsThePanelOfItsKind)
{
    TvGlucosePrintDlg dialog;
    dialog.show();
    auto* menu = dialog.findChild<QMenu*>(QStringLiteral("PopupMenuExportKind"));
    const auto item = [menu](const char* AName) { return menu->findChild<QAction*>(QString::fromLatin1(AName)); };
    auto* quality = dialog.findChild<QSlider*>(QStringLiteral("TrackBarJpegQuality"));
    auto* jpegPanel = dialog.findChild<QFrame*>(QStringLiteral("PanelExportJPEG"));
    auto* pdfPanel = dialog.findChild<QFrame*>(QStringLiteral("PanelExportPDF"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"));
    struct TCase { const char* Item; int Kind; bool Jpeg; const char* Caption; };
    for (const TCase& c : {TCase{"MenuItemSendToEmailJPG", 3, true, "Send e-mail (JPG)"}, TCase{"MenuItemSendToEmailPDF", 2, false, "Send e-mail (PDF)"},
                           TCase{"MenuItemSaveAsJPG", 1, true, "Save as JPG"}, TCase{"MenuItemSaveAsPDF", 0, false, "Save as PDF"}}) {
        SCOPED_TRACE(c.Item);
        dialog.MenuItemSaveAsClick(item(c.Item)->data().toInt());
        EXPECT_EQ(DB->Option().ExportKind(), c.Kind);
        if (c.Kind >= 2 && !Vm().OutlookExists())
            continue;   // shown as the save kind without a mail program
        EXPECT_EQ(quality->isEnabled(), c.Jpeg) << c.Item;
        EXPECT_EQ(jpegPanel->isVisible(), c.Jpeg) << c.Item;
        EXPECT_EQ(pdfPanel->isVisible(), !c.Jpeg) << c.Item;
        EXPECT_EQ(button->text(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(AccessibleName(button), QString::fromLatin1(c.Caption)) << "announced as it reads";
        EXPECT_TRUE(item(c.Item)->isChecked());
    }
}

// A PDF always carries its fonts: the box says so, cannot be changed and stores nothing.
TEST_F(ReportDialog, EmbeddedFontBoxIsShownOnAndSaysWhyItCannotChange)
{
    const QString english = QStringLiteral("PDF files are always written with their fonts embedded.");
    const QString stored = DB->Option().PDFSettings();
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(language);
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        TvGlucosePrintDlg dialog;
        dialog.MenuItemSaveAsClick(0);
        dialog.show();
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxPDFEmbeddeFont"));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("LabelPDFEmbeddedFont"));
        ASSERT_TRUE(box && label);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(label->isEnabled());
        EXPECT_FALSE(box->toolTip().isEmpty());
        EXPECT_EQ(label->toolTip(), box->toolTip());
        EXPECT_EQ(box->toolTip() == english, language == 1) << box->toolTip().toStdString();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(DB->Option().PDFSettings(), stored);
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST_F(ReportDialog, TheNoteEditedTwiceShowsTheLatestAndIsPrinted)
{
    TvGlucosePrintDlg dialog;
    Note = QStringLiteral("first [Name] note");
    dialog.Button2Click();
    EXPECT_EQ(NoteShown, QString());
    Note = QStringLiteral("second note");
    dialog.Button2Click();
    EXPECT_EQ(NoteShown, QStringLiteral("first [Name] note"));
    EXPECT_EQ(dialog.Page().PreparedObject(QStringLiteral("MemoRemark"))->Text, QStringLiteral("second note"));

    // Printing prepares the page again: the note is still on it, as typed.
    Note = QStringLiteral("third [Name]");
    dialog.Button2Click();
    const QString out = QDir::current().absoluteFilePath(QStringLiteral("note.pdf"));
    Vm().SetPrinters(std::make_shared<TFilePrinters>(out));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonPrint")), Qt::LeftButton);
    EXPECT_EQ(dialog.Page().PreparedObject(QStringLiteral("MemoRemark"))->Text, QStringLiteral("third [Name]"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    text.waitForFinished(kTestRunWaitMs);
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("third [Name]")));
}

TEST(ReportDialogMail, TheMailKindsAreOfferedOnlyWithAMailProgram)
{
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        SetMailProgramFound([found] { return found; });
        {
            TUnitsFixture fixture;
            DB->Option().SetExportKind(3);
            TvGlucosePrintDlg dialog;
            auto* menu = dialog.findChild<QMenu*>(QStringLiteral("PopupMenuExportKind"));
            for (const char* item : {"MenuItemSendToEmailPDF", "MenuItemSendToEmailJPG"}) {
                SCOPED_TRACE(item);
                EXPECT_EQ(menu->findChild<QAction*>(QString::fromLatin1(item))->isEnabled(), found);
            }
            EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport"))->text(),
                      found ? QStringLiteral("Send e-mail (JPG)") : QStringLiteral("Save as JPG"));
        }
        SetMailProgramFound(nullptr);
    }
}

// An attachment that cannot be made for the mail is told; the saved report stays.
TEST(ReportDialogMail, AnAttachmentThatCannotBeMadeIsTold)
{
    SetMailProgramFound([] { return true; });
    const auto restore = qScopeGuard([] {
        SetMailProgramFound(nullptr);
        TvGlucosePrintDlg::Hooks() = {};
        SetPublicDocumentsFolder(QString());
    });
    TUnitsFixture fixture;
    const QString docs = QDir::current().absoluteFilePath(QStringLiteral("docs"));
    QDir().mkpath(docs);
    SetPublicDocumentsFolder(docs);
    QStringList messages;
    TvGlucosePrintDlg::Hooks().Message = [&](const QString& AText, bool AError) { messages << (AError ? "error: " : "") + AText; };
    auto& vm = *VMList->Get<TvmGlucoseReportDlg>();
    vm.SetOnMail([](const QString& AFile) -> TReportMailResult {
        throw Exception(QStringLiteral("The attachment %1 could not be prepared: %2"), {AFile, QStringLiteral("File too large")});
    });
    DB->Option().SetExportKind(2);
    {
        TvGlucosePrintDlg dialog;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport")), Qt::LeftButton);
    }
    const QString file = QDir(docs).filePath(QStringLiteral("VeltranaDMS.pdf"));
    EXPECT_EQ(messages, QStringList{"error: The attachment " + file + " could not be prepared: File too large"});
    EXPECT_TRUE(QFile::exists(file)) << "the report is kept";
}

// The mail hand-over through a stand-in for the desktop's mail command, which answers as a desktop
// without a mail client (3) or with one (0).
TEST(ReportDialogMail, DoneOnlyWhenAMailProgramTookTheReport)
{
    for (const int answer : {3, 0}) {
        SCOPED_TRACE(answer);
        const QString bin = QDir::current().absoluteFilePath(QStringLiteral("bin-%1").arg(answer));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > \"%1/args\"\nexit %2\n").arg(bin).arg(answer).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        {
            TUnitsFixture fixture;
            const QString docs = QDir::current().absoluteFilePath(QStringLiteral("docs-%1").arg(answer));
            QDir().mkpath(docs);
            SetPublicDocumentsFolder(docs);
            QStringList messages;
            TvGlucosePrintDlg::Hooks().Message = [&](const QString& AText, bool AError) { messages << (AError ? "error: " : "") + AText; };
            TvGlucosePrintDlg::Hooks().SaveName = [](const QString&, const QString&, const QString&, const QString&) -> QString {
                ADD_FAILURE() << "a mailed report asks for no name";
                return QString();
            };
            auto& vm = *VMList->Get<TvmGlucoseReportDlg>();
            ASSERT_TRUE(vm.OutlookExists());
            DB->Option().SetExportKind(2);
            {
                TvGlucosePrintDlg dialog;
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonExport")), Qt::LeftButton);
            }
            const QString file = QDir(docs).filePath(QStringLiteral("VeltranaDMS.pdf"));
            ASSERT_EQ(messages.size(), 1);
            if (answer == 0) {
                EXPECT_EQ(messages[0].toStdString(), "Done");
                EXPECT_FALSE(QFile::exists(file)) << "handed over, then removed";
                QFile args(bin + QStringLiteral("/args"));
                ASSERT_TRUE(args.open(QIODevice::ReadOnly));
                EXPECT_TRUE(args.readAll().contains("--subject Veltrana DMS Report --body Sent from Veltrana DMS --attach"));
            } else {
                EXPECT_TRUE(messages[0].startsWith("error: ")) << messages[0].toStdString();
                EXPECT_TRUE(messages[0].contains(file));
                EXPECT_TRUE(QFile::exists(file)) << "the report is kept";
            }
            TvGlucosePrintDlg::Hooks() = {};
            SetPublicDocumentsFolder(QString());
        }
        qputenv("PATH", path);
    }
}
