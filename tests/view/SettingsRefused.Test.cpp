// A settings change the database refuses (another program holds it): the person is told once, and
// the screen, the settings in memory and the stored row stay as they were before the click. The
// clicks go straight to the widgets' signals, so a slot that let the failure out would throw here.
#include "GlucoseFormFixture.h"
#include "model/_svc.DB.h"
#include "model/m.Preference.h"
#include "platform/dorm.Object.h"
#include "support/OtherProgram.h"
#include "view/_frDateNavigator.h"
#include "view/_v.Glucose.Analyser.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.Logbook.h"
#include "view/_v.Glucose.SingleView.h"
#include "view/_v.Glucose.TabView.h"
#include "view/_v.PreferencesDlg.h"
#include "view/_v.User.Glucose.h"
#include "view/_v.UserList.Form.h"
#include "view/_v.UserList.Grid.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QTreeView>

namespace {

// Every stored field of the settings row, as text.
QStringList Fields(const TOption& AOption)
{
    // Builds one "Name=value" string per property of the row's class info, in that order, so two
    // lists compare equal only when every field matches at the same position.
    QStringList fields;
    for (const TdormPropertyInfo& p : AOption.ClassInfo().Properties)
        fields << p.Name + QLatin1Char('=') + p.Get(AOption).toString();
    return fields;
}

// Closes the error boxes shown and says how many there were.
int ErrorBoxesClosed()
{
    // Counts only visible message boxes named "ExceptionMessageBox"; each one must mention the
    // locked database, and is closed once counted.
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->isVisible() && box->objectName() == "ExceptionMessageBox") {
            EXPECT_TRUE(box->text().contains("database is locked")) << box->text().toStdString();
            ++boxes;
            box->close();
        }
    // Lets the closes take effect, so the next call does not find the same boxes again.
    QApplication::processEvents();
    return boxes;
}

// The glucose windows over one fixture, with the lists of what they show and hold, so a change can
// be compared before and after. Fixture is declared first, so it outlives every window; the
// windows themselves are reset by hand in the destructor.
struct TWindows
{
    TGlucoseFormFixture Fixture;
    std::unique_ptr<TvGlucoseTabView> Tab = std::make_unique<TvGlucoseTabView>();
    std::unique_ptr<TvGlucoseSingleView> Single = std::make_unique<TvGlucoseSingleView>();
    std::unique_ptr<TvGlucoseLogbook> Logbook = std::make_unique<TvGlucoseLogbook>();
    std::unique_ptr<TvGlucoseChart> Chart = std::make_unique<TvGlucoseChart>();
    std::unique_ptr<TvGlucoseAnalyser> Analyser = std::make_unique<TvGlucoseAnalyser>();
    std::unique_ptr<TvUserGlucose> Page;
    std::unique_ptr<TvUserListForm> List;
    std::unique_ptr<TvPreferencesDlg> Preferences;
    QStringList PreferencesErrors;
    // Keeps the dialog's own error hook so that the destructor can put it back.
    std::function<void(QWidget*, const QString&)> FShowError = TvPreferencesDlg::ShowError;

    TWindows()
    {
        // Preferences errors become recorded texts instead of boxes; each recorded text counts as
        // one telling of the person.
        TvPreferencesDlg::ShowError = [this](QWidget*, const QString& AText) { PreferencesErrors << AText; };
    }
    ~TWindows()
    {
        // The hook goes back first, then the windows are destroyed, the last created first.
        TvPreferencesDlg::ShowError = FShowError;
        Preferences.reset();
        List.reset();
        Page.reset();
        Analyser.reset();
        Chart.reset();
        Logbook.reset();
        Single.reset();
        Tab.reset();
    }
    // Builds the readings page, the user list and the preferences dialog after the fixture has
    // stored and shown the person. The list loads its rows, and the event pass lets all three lay
    // out before their state is read.
    void Open()
    {
        Page = std::make_unique<TvUserGlucose>();
        Page->resize(1135, 700);
        Page->show();
        List = std::make_unique<TvUserListForm>();
        List->resize(1020, 492);
        List->show();
        List->Load(true);
        Preferences = std::make_unique<TvPreferencesDlg>();
        Preferences->show();
        QApplication::processEvents();
    }
    // Finds a child by object name; a missing one is recorded as a non-fatal failure that names
    // it.
    template <class W> W* In(QWidget* AWindow, const char* AName) const
    {
        W* w = AWindow->findChild<W*>(QString::fromLatin1(AName));
        EXPECT_NE(w, nullptr) << AName;
        return w;
    }
    TfrDateNavigator* Frame() const { return Chart->DateNavigator(); }

    // What the person sees of every setting these windows show.
    QStringList Screen() const
    {
        // Each entry is a label and its value, so an unchanged screen gives an equal list.
        QStringList shown;
        shown << QStringLiteral("tab view %1").arg(In<QToolButton>(Chart.get(), "ButtonTabView")->isChecked())
              << QStringLiteral("auto range %1").arg(In<QToolButton>(Chart.get(), "ButtonXAxisAutoRange")->isChecked())
              << QStringLiteral("chart in %1")
                     .arg(Chart->parentWidget() ? Chart->parentWidget()->objectName() : QString())
              << QStringLiteral("value axis %1").arg(Chart->Getvm()->XAxisMaxValue())
              << QStringLiteral("period %1").arg(In<QLabel>(Frame(), "LabelPagePeriod")->text())
              << QStringLiteral("track %1").arg(In<QSlider>(Frame(), "TrackBar")->value())
              << QStringLiteral("page %1").arg(In<QLabel>(Frame(), "LabelPagePos")->text())
              << QStringLiteral("dates %1").arg(In<QLabel>(Chart.get(), "LabelPeriod")->text());
        // The checked state of each of the user list's three sort menu items.
        for (const char* item : {"MenuItemLastUpdate", "MenuItemName", "MenuItemDataCount"})
            shown << QStringLiteral("%1 %2")
                         .arg(QString::fromLatin1(item))
                         .arg(In<QAction>(List.get(), item)->isChecked());
        // The grid's sort column and direction as the header shows them.
        const QHeaderView* header = List->Grid()->horizontalHeader();
        shown
            << QStringLiteral("sorted by %1 %2").arg(header->sortIndicatorSection()).arg(header->sortIndicatorOrder());
        shown << QStringLiteral("preferences auto range %1")
                     .arg(In<QCheckBox>(Preferences.get(), "CheckBoxChartXAutoRange")->isChecked())
              << QStringLiteral("preferences open %1").arg(Preferences->isVisible());
        return shown;
    }
    // The settings as the program holds them, the paging the chart uses included.
    QStringList Memory() const
    {
        // The settings row held in memory, the chart and PDF preference lists, and the chart
        // navigator's page period, page count, page index and date range.
        QStringList held = Fields(DB->Option());
        held << ServiceList->Get<TPreferenceChart>()->List().CommaText()
             << ServiceList->Get<TPreferencePDF>()->List().Text();
        const TDateNavigator& navigator = Chart->Getvm()->Navigator();
        held << QStringLiteral("pages of %1 days: %2, at %3")
                    .arg(navigator.List().PagePeriod())
                    .arg(navigator.List().Count())
                    .arg(navigator.List().Index())
             << QStringLiteral("dates %1 ~ %2").arg(Chart->Getvm()->PeriodMinStr(), Chart->Getvm()->PeriodMaxStr());
        return held;
    }
};

}   // namespace

TEST(SettingsRefused, EveryChangeLeavesScreenMemoryAndDatabaseAsTheyWere)
{
    TWindows w;
    // Unit 0 (mg/dL), targets 70 and 180, and 14 days per page; the single layout makes the tab
    // view click a real change.
    w.Fixture.SetSettings(0, 70, 180, 14);
    ServiceList->Get<TPreferenceChart>()->SetLayout(TChartLayout::clSingle);
    std::vector<TFormReading> readings;
    // Sixty daily readings from 1 January 2024 at 9:00, with values from 60 + (d*37) % 200: d=0
    // gives 60, d=1 gives 97, d=6 gives 82.
    for (int d = 0; d < 60; ++d)
        readings.push_back({EncodeDateTime(2024, 1, 1, 9, 0, 0, 0) + d, 60 + (d * 37) % 200});
    w.Fixture.ShowUser(w.Fixture.StoreUser(readings));
    w.Open();
    TOtherProgram::SetBusyTimeout(50);
    TOtherProgram other;
    auto* report = VMList->Get<TvmGlucoseReportDlg>();
    int viewModelFailures = 0;
    // For view model setters that no widget reaches. The call must throw a locked-database
    // exception, which counts as the one telling; if it returns, the test fails.
    const auto refused = [&](const std::function<void()>& AChange) {
        try {
            AChange();
            ADD_FAILURE() << "a held database is told";
        } catch (const ESQLiteException& e) {
            EXPECT_TRUE(e.Message().contains("database is locked")) << e.Message().toStdString();
            ++viewModelFailures;
        }
    };
    const struct
    {
        const char* name;
        std::function<void()> act;
    } changes[] = {
        {"chart layout (Tab view)", [&] { w.In<QToolButton>(w.Chart.get(), "ButtonTabView")->click(); }},
        {"axis range (Automatic value range)",
            [&] { w.In<QToolButton>(w.Chart.get(), "ButtonXAxisAutoRange")->click(); }},
        {"page period \"+\"", [&] { w.In<QToolButton>(w.Frame(), "ButtonPageInc")->click(); }},
        {"page period \"-\"", [&] { w.In<QToolButton>(w.Frame(), "ButtonPageDec")->click(); }},
        {"page period from the track bar", [&] { w.In<QSlider>(w.Frame(), "TrackBar")->setValue(3); }},
        {"page period from the period dialog",
            [&] {
                // Stands in for the period dialog: it answers 10 and accepts, so the label release
                // goes straight to the period change without a modal window.
                w.Frame()->PeriodDlg = [](int& APeriod) {
                    APeriod = 10;
                    return true;
                };
                QLabel* label = w.In<QLabel>(w.Frame(), "LabelPagePeriod");
                // A left-button release inside the label, with no buttons still held, as a
                // finished click would send it.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(label, &release);
            }},
        {"sort order", [&] { w.In<QAction>(w.List.get(), "MenuItemName")->trigger(); }},
        {"preferences: axis range", [&] { w.In<QCheckBox>(w.Preferences.get(), "CheckBoxChartXAutoRange")->click(); }},
        {"preferences: unit and targets",
            [&] {
                QComboBox* box = w.In<QComboBox>(w.Preferences.get(), "ComboBoxGlucoseUnit");
                box->setCurrentIndex(1);
                // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a
                // person's pick would emit it.
                Q_EMIT box->activated(1);
                w.In<QPushButton>(w.Preferences.get(), "ButtonOk")->click();
            }},
        {"preferences: chart layout",
            [&] {
                w.In<QAbstractButton>(w.Preferences.get(), "RadioButtonTabView")->click();
                w.In<QPushButton>(w.Preferences.get(), "ButtonOk")->click();
            }},
        {"preferences: language",
            [&] {
                QComboBox* box = w.In<QComboBox>(w.Preferences.get(), "CultureBox");
                // Chooses the language whose item data is 1035, whatever its position in the box.
                box->setCurrentIndex(box->findData(1035));
                Q_EMIT box->activated(box->currentIndex());
                w.In<QPushButton>(w.Preferences.get(), "ButtonOk")->click();
            }},
        {"report: export kind", [&] { refused([&] { report->SetExportKind(1); }); }},
        {"report: picture quality",
            [&] { refused([&] { report->SetExportJpegQuality(report->ExportJpegQuality() == 50 ? 60 : 50); }); }},
        {"report: printer", [&] { refused([&] { report->SetPrinterLastUsed(QStringLiteral("Elsewhere")); }); }},
        {"report: embedded fonts", [&] { refused([&] { report->SetPDFEmbeddedFont(!report->PDFEmbeddedFont()); }); }},
    };
    // Each change starts from a stored row that matches memory, and takes snapshots of the screen,
    // memory and stored row along with cleared counters.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        DB->OptionUpdate();
        const QStringList screen = w.Screen();
        const QStringList memory = w.Memory();
        const QStringList stored = Fields(*TDB::Get<TOption>(1, false));
        w.PreferencesErrors.clear();
        viewModelFailures = 0;

        // While the other program holds the database, the change must not throw. The person must
        // be told exactly once, whether through a box, a preferences error or a view model
        // exception.
        other.Hold();
        EXPECT_NO_THROW(c.act());
        QApplication::processEvents();
        const int told = ErrorBoxesClosed() + static_cast<int>(w.PreferencesErrors.size()) + viewModelFailures;
        EXPECT_EQ(told, 1) << w.PreferencesErrors.join('\n').toStdString();
        EXPECT_EQ(w.Screen(), screen);
        EXPECT_EQ(w.Memory(), memory);
        // The stored row is read only after the release, since the read would fail while the
        // database is held.
        other.Release();
        EXPECT_EQ(Fields(*TDB::Get<TOption>(1, false)), stored);
        // The row in memory must also equal the stored row, so the refused change left neither of
        // them changed.
        EXPECT_EQ(Fields(DB->Option()), stored) << "memory and database agree";
    }
}
