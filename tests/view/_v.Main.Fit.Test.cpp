// The main window with its pages, as a person moves between them: the user list and a person's
// readings page in both layouts, in every interface language and with a name of any length. The
// window keeps its width and its texts stay whole.
#include "view/_v.Main.h"

#include "GlucoseFormFixture.h"
#include "ProgramWindows.h"
#include "ScreenLoops.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Preference.h"
#include "model/m.i18n.Common.h"
#include "model/svc.h"
#include "platform/DateTime.h"
#include "support/DialogAnswer.h"
#include "view/_v.PreferencesDlg.h"
#include "view/mvw.Application.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.PlainText.h"

#include <gtest/gtest.h>

#include "view/_v.Glucose.Analyser.Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {


void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

struct TWindows : TProgramWindows
{
    TWindows() { Settle(); }

    void OpenReadings(qint64 AUserID)
    {
        MsgRouter->Notify(enUserSelect, AUserID);
        Settle();
    }
    void BackToList()
    {
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
    }
    // Whether the widget lies whole inside the main window.
    bool Inside(const QWidget* AWidget) const
    {
        return AWidget && Main->rect().contains(QRect(AWidget->mapTo(Main, QPoint(0, 0)), AWidget->size()));
    }
};

qint64 StorePerson(const QString& AFirstName)
{
    TUser user;
    user.SetFirstName(AFirstName);
    user.SetLastName(QStringLiteral("Berg"));
    user.SetHypo(70);
    user.SetHyper(180);
    for (int i = 0; i < 30; ++i) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(EncodeDateTime(2024, 3, 1 + i / 3, 7 + 5 * (i % 3), 0, 0, 0)));
        g->SetValue(60 + 9 * i);
        g->SetEvent(i % 2 ? 0x10 : 0x20);
        user.Glucoses().push_back(std::move(g));
    }
    DB->UserUpdate(user);
    return user.ID();
}

} // namespace

// The window's own width, which the program keeps on a screen of 1280 pixels (the test screen is
// narrower, so the test judges by what the pages ask for).
constexpr int kWindowWidth = 1106;

// A person's readings page asks for no more than the main window's own width, whatever the
// language, the layout or the length of the name; a long name is cut with the whole of it in a
// tooltip and changes nothing of the window; the page's tools stay in it. Back on the user list the
// window is as it was on the page.
TEST(MainWindowFit, ReadingsPageKeepsTheWindowWidthForEveryLanguageLayoutAndName)
{
    const TextsFit::TProgramStyle style;
    TWindows w;
    const QString longName = QStringLiteral("Anna").repeated(50);
    ScreenLoops::EachLanguage([&](int) {
        ScreenLoops::EachLayout([&](TChartLayout) {
            int asked = 0, width = 0;
            for (const QString& first : {QStringLiteral("Anna"), longName}) {
                SCOPED_TRACE(first.size());
                const qint64 id = StorePerson(first);
                w.OpenReadings(id);
                ASSERT_EQ(w.Shown(), w.Page);
                EXPECT_LE(w.Main->minimumSizeHint().width(), kWindowWidth) << "the page asks for more than the window has";
                if (first == longName) {
                    EXPECT_EQ(w.Main->minimumSizeHint().width(), asked) << "the name widens the page";
                    EXPECT_EQ(w.Main->width(), width) << "the name widens the window";
                }
                asked = w.Main->minimumSizeHint().width();
                width = w.Main->width();
                for (const char* tool :
                    {"ButtonPrevious", "ButtonExportReport", "ButtonExportExcel", "ButtonExportCSV"}) {
                    SCOPED_TRACE(tool);
                    EXPECT_TRUE(w.Inside(w.Page->findChild<QToolButton*>(tool)));
                }
                auto* name = w.Page->findChild<TElidedLabel*>(QStringLiteral("LabelUserName"));
                ASSERT_TRUE(name);
                EXPECT_TRUE(name->text().contains(first));
                EXPECT_TRUE(w.Inside(name));
                EXPECT_EQ(name->Elided(), first == longName);
                if (name->Elided()) {
                    EXPECT_TRUE(name->ShownText().endsWith(QChar(0x2026)));
                    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
                    QApplication::sendEvent(name, &tip);
                    EXPECT_EQ(QToolTip::text(), PlainToolTip(name->text()));
                    QToolTip::hideText();
                }

                w.BackToList();
                ASSERT_EQ(w.Shown(), w.List);
                EXPECT_EQ(w.Main->width(), width);
                for (const char* button : {"ButtonSetting", "ButtonAbout"}) {
                    SCOPED_TRACE(button);
                    EXPECT_TRUE(w.Inside(w.Main->findChild<QWidget*>(button)));
                }
                EXPECT_TRUE(w.Inside(w.List->findChild<QWidget*>(QStringLiteral("PanelSortBy"))));
                DB->UserDelete(id);
            }
        });
    });
    TextsFit::SwitchLanguage(1);
    PreferenceChart()->SetLayout(TChartLayout::clSingle);
}

// Every caption and column header of the user list and of the readings page (logbook, chart bar,
// navigator, statistics; each tab of the tabbed layout) is shown whole in every language.
TEST(MainWindowFit, UserListAndReadingsPageTextsAreWholeInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    TWindows w;
    const qint64 id = StorePerson(QStringLiteral("Anna"));
    ScreenLoops::EachLanguage([&](int language) {
        w.BackToList();
        {
            SCOPED_TRACE("user list");
            TextsFit::ExpectFits(*w.Main);
            SaveShot(w.Main->grab().toImage(), QStringLiteral("main-list-%1").arg(language));
        }
        ScreenLoops::EachLayout([&](TChartLayout layout) {
            w.OpenReadings(id);
            if (layout == TChartLayout::clSingle) {
                TextsFit::ExpectFits(*w.Main);
                SaveShot(w.Main->grab().toImage(), QStringLiteral("main-single-%1").arg(language));
                return;
            }
            auto* tabs = w.Page->findChild<QTabWidget*>();
            ASSERT_TRUE(tabs);
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                Settle();
                SCOPED_TRACE(tabs->tabText(t).toStdString());
                TextsFit::ExpectFits(*w.Main);
                SaveShot(w.Main->grab().toImage(), QStringLiteral("main-tab%1-%2").arg(t).arg(language));
            }
        });
    });
    TextsFit::SwitchLanguage(1);
    PreferenceChart()->SetLayout(TChartLayout::clSingle);
}

// The statistics in the main window at its designed width and at the width it is narrowed to on
// a 1024-pixel screen, in both layouts and every language: no horizontal scroll bar, every column
// as wide as its numbers and its caption (which may take two lines or a smaller font), and the
// group's caption over one band from Hypo to Sum.
TEST(MainWindowFit, StatisticsColumnsAreWholeAtBothWidthsInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    TWindows w;
    // Readings of three digits in every count column, and the widest figures a day may show.
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetLastName(QStringLiteral("Berg"));
    user.SetHypo(70);
    user.SetHyper(180);
    for (int i = 0; i < 1950; ++i) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(EncodeDateTime(2024, 3, 1, 0, 0, 0, 0) + i / 24.0));
        g->SetValue(i % 3 == 0 ? 40 : i % 3 == 1 ? 120 : 599);
        g->SetEvent(i % 2 ? 0x10 : 0x20);
        user.Glucoses().push_back(std::move(g));
    }
    DB->UserUpdate(user);
    ScreenLoops::EachLanguage([&](int language) {
        ScreenLoops::EachLayout([&](TChartLayout layout) {
            w.OpenReadings(user.ID());
            if (auto* tabs = w.Page->findChild<QTabWidget*>(); tabs && layout == TChartLayout::clTab)
                for (int t = 0; t < tabs->count(); ++t)
                    if (tabs->widget(t)->findChild<TvGlucoseAnalyser*>())
                        tabs->setCurrentIndex(t);
            for (const int width : {kWindowWidth, 1014}) {
                SCOPED_TRACE(width);
                w.Main->resize(width, w.Main->height());
                Settle();
                auto* form = w.Page->findChild<TvGlucoseAnalyser*>();
                ASSERT_TRUE(form);
                QTableView* grid = form->Grid();
                ASSERT_TRUE(grid->isVisible());
                auto* header = qobject_cast<TGroupedHeaderView*>(grid->horizontalHeader());
                ASSERT_TRUE(header);
                SaveShot(form->grab().toImage(), QStringLiteral("statistics-%1-%2-%3").arg(language).arg(int(layout)).arg(width));
                EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "a horizontal scroll bar";
                EXPECT_LE(header->length(), grid->viewport()->width()) << "columns beyond the grid";
                const QFontMetrics captions(header->CaptionFont());
                for (int c = 0; c < grid->model()->columnCount(); ++c) {
                    const int size = header->sectionSize(c);
                    QFont font = grid->font();
                    font.setBold(c == 0);
                    const QFontMetrics cells(font);
                    for (int row = 0; row < grid->model()->rowCount(); ++row) {
                        const QString text = grid->model()->index(row, c).data().toString();
                        EXPECT_GE(size, cells.horizontalAdvance(text) + 6) << "column " << c << " cuts \"" << text.toStdString() << "\"";
                    }
                    const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString().trimmed();
                    if (caption.isEmpty())
                        continue;
                    // Inside the section's padding (3 and 6 pixels) and line.
                    const QRect room = header->CaptionRect(c).adjusted(6, 3, -7, -4);
                    const QRect needed = captions.boundingRect(QRect(0, 0, room.width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, caption);
                    EXPECT_LE(needed.width(), room.width()) << "caption \"" << caption.toStdString() << "\" is cut";
                    EXPECT_LE(needed.height(), room.height()) << "caption \"" << caption.toStdString() << "\" is cut";
                }
                // One band over the counts, from Hypo's left edge to Sum's right edge, holding its
                // caption.
                const int hypo = TAnalyserColHelper::ToInteger(TAnalyserCol::acHypo);
                const int sum = TAnalyserColHelper::ToInteger(TAnalyserCol::acCount);
                const QRect band = header->GroupRect();
                EXPECT_EQ(header->GroupFirst(), hypo);
                EXPECT_EQ(header->GroupLast(), sum);
                EXPECT_EQ(band.left(), header->sectionViewportPosition(hypo));
                EXPECT_EQ(band.right(), header->sectionViewportPosition(sum) + header->sectionSize(sum) - 1);
                EXPECT_LE(captions.horizontalAdvance(header->GroupCaption()) + 12, band.width()) << "the group's caption is cut";
                // Drawn as one cell: no column line crosses the band between Hypo and Sum, while
                // the columns before it have theirs at the same height.
                const QImage shot = header->grab().toImage();
                const int y = band.top() + 2;
                const auto line = [&](int AFrom, int ATo) {
                    for (int x = AFrom; x <= ATo; ++x)
                        if (Near(shot.pixelColor(x, y), QColor(0xD0, 0xD7, 0xDF), 6))
                            return true;
                    return false;
                };
                EXPECT_FALSE(line(band.left() + 1, band.right() - 2)) << "the band is split into columns";
                const int sd = TAnalyserColHelper::ToInteger(TAnalyserCol::acSD);
                EXPECT_TRUE(line(header->sectionViewportPosition(sd) - 2, header->sectionViewportPosition(hypo) + 1)) << "no column lines at all";
            }
        });
    });
    TextsFit::SwitchLanguage(1);
    PreferenceChart()->SetLayout(TChartLayout::clSingle);
}

// A language chosen in the preferences takes its own font at once in every open window: no widget
// keeps the former language's face, neither while the dialog is open nor after OK, nor those that
// set a size or weight of their own (a heading, the search box, a bold caption).
TEST(MainWindowFit, ALanguageChosenInThePreferencesTakesItsFontAtOnceInEveryWindow)
{
    const TextsFit::TProgramStyle style;
    const QFont savedFont = QApplication::font();
    {
        TWindows w;
        const TvApplicationFont font;
        TextsFit::SwitchLanguage(0);
        PreferenceChart()->SetLayout(TChartLayout::clTab);
        const qint64 id = StorePerson(QStringLiteral("Anna"));
        w.OpenReadings(id);
        w.BackToList();
        w.OpenReadings(id);
        const QString korean = Ti18n::FontNameOf(TI18nCode::icKorean);
        const QString italian = Ti18n::FontNameOf(TI18nCode::icItalian);
        ASSERT_NE(korean, italian);
        // Every widget of every window, shown or not (a hidden page shows later with the font it
        // has); those that name a face of their own (the page's 13-pixel Tahoma) keep it.
        QList<QPointer<QWidget>> followers;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->font().family() == korean)
                followers << widget;
        ASSERT_FALSE(followers.isEmpty());
        const auto expectFamily = [&](const QString& AFamily) {
            for (const QWidget* widget : QApplication::allWidgets())
                if (widget->font().family() == korean) {
                    ADD_FAILURE() << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                                  << " in " << widget->window()->objectName().toStdString() << " keeps the Korean face";
                }
            for (const QWidget* widget : followers)
                if (widget && widget->font().family() != AFamily) {
                    ADD_FAILURE() << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                                  << " has " << widget->font().family().toStdString();
                }
        };
        const TDialogAnswer answer = TDialogAnswer::Run<TvPreferencesDlg>([&](TvPreferencesDlg& dialog) {
            auto* box = dialog.findChild<QComboBox*>(QStringLiteral("CultureBox"));
            ASSERT_TRUE(box);
            box->setCurrentIndex(box->findData(TI18nCodeHelper::ToLCID(TI18nCode::icItalian)));
            Q_EMIT box->activated(box->currentIndex());
            Settle();
            {
                SCOPED_TRACE("Italian chosen");
                expectFamily(italian);
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
        });
        MsgRouter->Notify(enPreferencesDlgOpen);
        Settle();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(DB->Option().Language(), 5);
        {
            SCOPED_TRACE("Italian after OK");
            expectFamily(italian);
        }
        w.BackToList();
        TextsFit::SwitchLanguage(1);
        PreferenceChart()->SetLayout(TChartLayout::clSingle);
    }
    QApplication::setFont(savedFont);
}
