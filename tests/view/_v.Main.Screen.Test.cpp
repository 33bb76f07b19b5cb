// The main window on the screens people have, in every interface language: its frame lies in the
// room the screen leaves and is centred there, on the user list and on a readings page in both
// layouts, after each change of language or page, and while the password is asked for; what a
// person must see and click lies whole in the window.
#include "view/_v.Main.h"

#include "GlucoseFormFixture.h"
#include "ProgramWindows.h"
#include "ScreenLoops.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Preference.h"
#include "model/svc.h"
#include "support/DialogAnswer.h"
#include "support/ScreenSize.h"
#include "support/UserFixture.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/mvw.ElidedLabel.h"
#include "viewmodel/vm.UserList.Provider.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

namespace {


void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

std::string Text(const QRect& R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

// A desktop panel takes the bottom of the screen.
constexpr int kPanel = 40;

// The window's frame lies in the room and is centred in it; on a screen narrower than the window's
// designed width the window is that width less 10 pixels.
void ExpectFittedAndCentred(const QWidget* AMain, const QRect& ARoom)
{
    const QRect frame = AMain->frameGeometry();
    EXPECT_TRUE(ARoom.contains(frame)) << "frame " << Text(frame) << " leaves the room " << Text(ARoom);
    EXPECT_LE(std::abs((frame.left() - ARoom.left()) - (ARoom.right() - frame.right())), 1) << "not centred: " << Text(frame);
    EXPECT_LE(std::abs((frame.top() - ARoom.top()) - (ARoom.bottom() - frame.bottom())), 1) << "not centred: " << Text(frame);
    EXPECT_EQ(AMain->width(), ARoom.width() < 1106 + 10 ? ARoom.width() - 10 : 1106);
}

// Whether AWidget is shown and lies whole inside the window.
::testing::AssertionResult Inside(const QWidget* AMain, const QWidget* AWidget, const char* AName)
{
    if (!AWidget || !AWidget->isVisibleTo(AMain))
        return ::testing::AssertionFailure() << AName << " is not shown";
    const QRect at(AWidget->mapTo(AMain, QPoint(0, 0)), AWidget->size());
    if (!AMain->rect().contains(at))
        return ::testing::AssertionFailure() << AName << " at " << Text(at) << " is cut by the window's " << Text(AMain->rect());
    return ::testing::AssertionSuccess();
}

void ExpectInside(const QWidget* AMain, const QWidget* AForm, std::initializer_list<const char*> ANames)
{
    for (const char* name : ANames)
        EXPECT_TRUE(Inside(AMain, AForm->findChild<QWidget*>(QString::fromLatin1(name)), name));
}

// The header, the footer and the buttons in them.
void ExpectFrameWhole(const TvMain* AMain)
{
    ExpectInside(AMain, AMain, {"ImageLogo", "ButtonSetting", "ButtonAbout", "Panel1", "ButtonKVBHome"});
    ExpectInside(AMain, AMain->findChild<QWidget*>(QStringLiteral("Panel1")), {"Label1"});
    if (const auto* video = AMain->findChild<QWidget*>(QStringLiteral("ButtonKVBYoutube")); video && video->isVisibleTo(AMain)) {
        EXPECT_TRUE(Inside(AMain, video, "ButtonKVBYoutube"));
    }
}

// The user list's logbook and print icons and its date column lie whole in the list.
void ExpectUserListWhole(const TvMain* AMain, const QWidget* AList)
{
    ExpectInside(AMain, AList, {"Grid", "EditSearch", "PanelSortBy", "ButtonUserInfo"});
    const auto* grid = AList->findChild<QTableView*>(QStringLiteral("Grid"));
    ASSERT_TRUE(grid);
    const QAbstractItemModel* model = grid->model();
    const QStringList fields = TUserListProvider::PageFields();
    for (const char* field : {"Logbook", "Export", "LastUpdate"}) {
        SCOPED_TRACE(field);
        const int column = static_cast<int>(fields.indexOf(QString::fromLatin1(field)));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, model->columnCount());
        const int left = grid->horizontalHeader()->sectionViewportPosition(column);
        const int right = left + grid->horizontalHeader()->sectionSize(column);
        EXPECT_GE(left, 0) << field;
        EXPECT_LE(right, grid->viewport()->width()) << field << " column is cut";
    }
}

// The readings page's tools, its chart bar and its statistics.
void ExpectReadingsPageWhole(const TvMain* AMain, const QWidget* APage)
{
    ExpectInside(AMain, APage, {"ButtonPrevious", "ButtonExportReport", "ButtonExportExcel", "ButtonExportCSV", "LabelUserName"});
    // The chart's bar and the statistics' counters, on the tab that shows them.
    for (const char* name : {"ButtonTabView", "ButtonXAxisAutoRange", "PanelTargetGlucose", "frDateNavigator", "LabelTotalCnt",
                             "ComboBoxPeriodType", "ButtonDeleteData"})
        for (const QWidget* w : APage->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(AMain)) {
                EXPECT_TRUE(Inside(AMain, w, name));
            }
}

// The screen as a person would see it: the window where it stands, the rest dark.
void ScreenShot(QWidget* AMain, const QRect& AScreen, const QString& AName)
{
    if (qEnvironmentVariable("VELTRANA_SHOT_DIR").isEmpty())
        return;
    QImage screen(AScreen.size(), QImage::Format_RGB32);
    screen.fill(QColor(0x30, 0x30, 0x30));
    QPainter painter(&screen);
    painter.drawPixmap(AMain->geometry().topLeft(), AMain->grab());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != AMain && w->isVisible())
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
    painter.end();
    SaveShot(screen, AName);
}

QString ShotName(const QSize& AScreen, int ALanguage, const char* AWhat)
{
    return QStringLiteral("main-%1x%2-%3-%4").arg(AScreen.width()).arg(AScreen.height()).arg(QString::fromLatin1(TextsFit::kLanguages[ALanguage]), QString::fromLatin1(AWhat));
}

qint64 StoreReadings()
{
    return StorePerson({QStringLiteral("Maija"), QStringLiteral("Virtanen"), 400, {EncodeDateTime(2024, 3, 1, 8, 0, 0, 0)},
                        QStringLiteral("1980-05-17 00:00:00.000")});
}

} // namespace

// On each screen, from the start and through every change of language and page, the window is
// fitted and centred and nothing a person needs lies outside it.
TEST(MainWindowScreen, FitsAndIsCentredOnEachScreenInEveryLanguageAndPage)
{
    const TextsFit::TProgramStyle style;
    for (const QSize& size : kSmallScreens) {
        SCOPED_TRACE(Text(QRect(QPoint(), size)));
        const TScreenSize screen(size, kPanel);
        TProgramWindows w;
        Settle();
        const qint64 id = StoreReadings();
        ScreenLoops::EachLanguage([&](int language) {
            MsgRouter->Notify(enUserListFormOpen);
            Settle();
            {
                SCOPED_TRACE("user list");
                ExpectFittedAndCentred(w.Main, screen.Room());
                ExpectFrameWhole(w.Main);
                ExpectUserListWhole(w.Main, w.List);
                ScreenShot(w.Main, QRect(QPoint(), size), ShotName(size, language, "list"));
            }
            ScreenLoops::EachReadingsPage(w, id, [&](TChartLayout layout, int t) {
                ExpectFittedAndCentred(w.Main, screen.Room());
                ExpectFrameWhole(w.Main);
                ExpectReadingsPageWhole(w.Main, w.Page);
                const char* const tabs[] = {"tab0", "tab1", "tab2"};
                ScreenShot(w.Main, QRect(QPoint(), size),
                    ShotName(size, language, layout == TChartLayout::clTab ? tabs[std::min(t, 2)] : "single"));
            });
        });
        TextsFit::SwitchLanguage(1);
        PreferenceChart()->SetLayout(TChartLayout::clSingle);
    }
}

// While the password is asked for, the window already is fitted and centred, and the prompt lies
// on the screen.
TEST(MainWindowScreen, IsFittedWhileThePasswordIsAsked)
{
    const TextsFit::TProgramStyle style;
    for (const QSize& size : kSmallScreens) {
        SCOPED_TRACE(Text(QRect(QPoint(), size)));
        const TScreenSize screen(size, kPanel);
        TUnitsFixture units;
        DB->Option().SetPassword(QStringLiteral("Secret7"));
        DB->Option().SetPasswordUse(1);
        TvFormOwner forms;
        const TStartupViews views = AddStartupViews(forms);
        const TDialogAnswer login = TDialogAnswer::Run<QInputDialog>([&](QInputDialog& prompt) {
            ExpectFittedAndCentred(views.Main, screen.Room());
            EXPECT_TRUE(screen.Room().contains(prompt.frameGeometry())) << Text(prompt.frameGeometry());
            ScreenShot(views.Main, QRect(QPoint(), size), ShotName(size, 1, "login"));
            prompt.setTextValue(QStringLiteral("Secret7"));
            prompt.accept();
        });
        views.Main->show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return views.List->parentWidget() == views.Main->PanelClient(); }, 5000));
        EXPECT_TRUE(login.Answered());
        Settle();
        ExpectFittedAndCentred(views.Main, screen.Room());
        forms.Clear();
    }
}

// On each screen and in every language, no label that shows a date, a figure or a person's name
// is cut: the user card beside the list, the readings page's name and period range in both
// layouts and on every tab.
TEST(MainWindowScreen, DatesFiguresAndNamesAreWholeOnEachScreenInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    for (const QSize& size : kSmallScreens) {
        SCOPED_TRACE(Text(QRect(QPoint(), size)));
        const TScreenSize screen(size, kPanel);
        TProgramWindows w;
        Settle();
        // Readings over more than one page, so that the range runs across months and years.
        std::vector<TDateTime> syncs {EncodeDateTime(2026, 12, 8, 8, 0, 0, 0)};
        const qint64 id = StorePerson({QStringLiteral("Maija"), QStringLiteral("Meikäläinen"), 400, syncs,
            QStringLiteral("1980-05-17 00:00:00.000")});
        const auto expectWhole = [&](const char* AWhere) {
            SCOPED_TRACE(AWhere);
            int seen = 0;
            for (QWidget* top : QApplication::topLevelWidgets())
                for (const TElidedLabel* label : top->findChildren<TElidedLabel*>())
                    if (label->isVisible() && !label->text().isEmpty()) {
                        ++seen;
                        EXPECT_FALSE(label->Elided())
                            << label->objectName().toStdString() << " shows \"" << label->ShownText().toStdString()
                            << "\" of \"" << label->text().toStdString() << "\"";
                    }
            EXPECT_GT(seen, 0) << "no label looked at";
        };
        ScreenLoops::EachLanguage([&](int language) {
            MsgRouter->Notify(enUserListFormOpen);
            Settle();
            if (auto* card = w.List->findChild<QAbstractButton*>(QStringLiteral("ButtonUserInfo"));
                card && !card->isChecked())
                card->click();
            MsgRouter->Notify(enUserAssigned, id);
            Settle();
            expectWhole("user list with the card");
            ScreenShot(w.Main, QRect(QPoint(), size), ShotName(size, language, "card"));
            ScreenLoops::EachReadingsPage(w, id,
                [&](TChartLayout layout, int) { expectWhole(layout == TChartLayout::clTab ? "a tab" : "single"); });
        });
        TextsFit::SwitchLanguage(1);
        PreferenceChart()->SetLayout(TChartLayout::clSingle);
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
    }
}

// On each screen, in both layouts and every language, the statistics show all eleven rows and
// every column whole, with no scroll bar in either direction, however many lines the captions
// take.
TEST(MainWindowScreen, StatisticsShowEveryRowAndColumnWithoutScrollBarsOnEachScreen)
{
    const TextsFit::TProgramStyle style;
    for (const QSize& size : kSmallScreens) {
        SCOPED_TRACE(Text(QRect(QPoint(), size)));
        const TScreenSize screen(size, kPanel);
        TProgramWindows w;
        Settle();
        const qint64 id = StoreReadings();
        ScreenLoops::EachLanguage([&](int language) {
            ScreenLoops::EachLayout([&](TChartLayout layout) {
                MsgRouter->Notify(enUserSelect, id);
                Settle();
                ASSERT_EQ(w.Shown(), w.Page);
                if (auto* tabs = w.Page->findChild<QTabWidget*>(); tabs && layout == TChartLayout::clTab)
                    for (int t = 0; t < tabs->count(); ++t)
                        if (tabs->widget(t)->findChild<TvGlucoseAnalyser*>())
                            tabs->setCurrentIndex(t);
                Settle();
                auto* form = w.Page->findChild<TvGlucoseAnalyser*>();
                ASSERT_TRUE(form);
                QTableView* grid = form->Grid();
                ASSERT_TRUE(grid->isVisible());
                SaveShot(form->grab().toImage(),
                    QStringLiteral("statistics-%1x%2-%3-%4")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(QString::fromLatin1(TextsFit::kLanguages[language]))
                        .arg(layout == TChartLayout::clTab ? "tab" : "single"));
                EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << "a vertical scroll bar";
                EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "a horizontal scroll bar";
                const QAbstractItemModel* model = grid->model();
                ASSERT_EQ(model->rowCount(), 11);
                for (int r = 0; r < model->rowCount(); ++r) {
                    const QRect cell = grid->visualRect(model->index(r, 0));
                    EXPECT_GE(cell.top(), 0) << "row " << r;
                    EXPECT_LE(cell.bottom(), grid->viewport()->height() - 1)
                        << "row " << r << " (" << model->index(r, 0).data().toString().toStdString() << ") is cut";
                }
                const int last = model->columnCount() - 1;
                EXPECT_LE(grid->horizontalHeader()->sectionViewportPosition(last) +
                        grid->horizontalHeader()->sectionSize(last),
                    grid->viewport()->width())
                    << "the last column is cut";
                EXPECT_TRUE(Inside(w.Main, grid, "Grid"));
            });
        });
        TextsFit::SwitchLanguage(1);
        PreferenceChart()->SetLayout(TChartLayout::clSingle);
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
    }
}
