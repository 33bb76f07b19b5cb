// A person whose keys another SQLite tool wrote, at and beyond what 32 bits hold, goes through the
// program as any other: the user list, her page, a download from her meter, an edit, an export, the
// report and the delete all reach her rows and no other.
#include "MainFixture.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "platform/SQLite.h"
#include "support/FixtureSubscriptions.h"
#include "support/LargeKeys.h"
#include "support/OtherProgram.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"
#include "viewmodel/vm.User.Glucose.h"
#include "viewmodel/vm.User.Info.h"
#include "viewmodel/vm.UserList.Form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The messages a download sends when its meter belongs to a known person and her page is shown.
const QStringList kUserShown = {"enUserAssigned", "enGlucoseFromUser", "enGlucoseTimeLineDraw"};

// Opens db.s3db in the current folder, which is the case's own folder, and reads column n of the
// first row, so ASql must name its count "n".
int Count(const QString& ASql)
{
    TSQLiteDatabase db(QStringLiteral("db.s3db"));
    return TSQLiteTable(db, ASql).Field(0, QStringLiteral("n")).toInt();
}

// Each case in a data folder of its own.
struct TCaseFolder
{
    // Declared before Dir so it is initialised first and still holds the folder from before the
    // switch.
    QString Previous = QDir::currentPath();
    QTemporaryDir Dir{QDir::currentPath() + QStringLiteral("/case-XXXXXX")};
    TCaseFolder() { QDir::setCurrent(Dir.path()); }
    // The destructor body runs before Dir is destroyed, so the old folder is current again before
    // the temporary one is removed.
    ~TCaseFolder() { QDir::setCurrent(Previous); }
};

} // namespace

TEST(MainKeys, APersonUnderALargeKeyIsServedLikeAnyOther)
{
    for (const TLargeKeys& c : LargeKeyCases()) {
        SCOPED_TRACE(c.Name);
        // Made before the fixture so the fixture's database lands in this folder and is gone
        // before the folder is removed.
        TCaseFolder folder;
        TMainFixture fixture;
        const QDateTime start(QDate(2024, 4, 1), QTime(7, 0));
        // Two readings an hour apart, each glucose one higher than the last.
        for (int i = 0; i < 2; ++i)
            fixture.Meter.AddGlucose(start.addSecs(i * 3600), 120 + i, 0x20);
        const QString user = QString::number(c.User);
        const QString meter = QString::number(c.Device);
        {
            // The other program's object ends with this block, before the view models read the
            // database.
            TOtherProgram other;
            LargeKeyPersonWrite(
                other, c, {QStringLiteral("Virtanen"), fixture.MeterDeviceIDCode(), 101, QStringLiteral("2024-03-01")});
        }
        // Counts only rows that carry both of her keys, so a row stored under any other user or
        // device key is left out.
        const QString mine = QStringLiteral("SELECT count(*) AS n FROM glucoses WHERE UserID = %1 AND DeviceID = %2").arg(user, meter);

        auto& list = *VMList->Get<TvmUserListForm>();
        list.LoadList();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetID(0), c.User);
        // Her rows as the other program left them, before any download.
        EXPECT_EQ(list.GetGlucoseCnt(0), 3);

        ASSERT_NO_THROW(list.OpenUserLogbook(0));
        EXPECT_EQ(fixture.AssignedUser, c.User);
        const auto& card = *VMList->Get<TvmUserInfo>();
        ASSERT_TRUE(card.UserAssgiend());
        EXPECT_EQ(card.User()->ID(), c.User);

        fixture.AttachCable();
        // Cleared so only the messages of this download are compared.
        fixture.Sent.clear();
        ASSERT_TRUE(fixture.RunCable());
        EXPECT_EQ(fixture.Sent, kUserShown) << "her page, not the unassigned readings";
        EXPECT_EQ(fixture.AssignedUser, c.User);
        // The 3 rows she had plus the meter's 2 gives 5.
        EXPECT_EQ(Count(mine), 5);
        // Every row in the table is hers, so none was stored unassigned.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS n FROM glucoses")), 5);
        std::unique_ptr<TDevice> device;
        ASSERT_TRUE(DB->DeviceExists(fixture.MeterDeviceIDCode(), device)) << "her meter stays";
        EXPECT_EQ(device->ID(), c.Device);
        EXPECT_EQ(device->UserID(), c.User);

        // Stands in for the edit dialog: it renames her and stores the change, as the dialog
        // would.
        TFixtureSubscriptions standIn;
        standIn.StandIn(enUserEditDlgOpen, [](TUser* edited) {
            edited->SetLastName(QStringLiteral("Nieminen"));
            DB->UserUpdate(*edited);
            return true;
        });
        ASSERT_TRUE(list.UserEdit(0));
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS n FROM users WHERE ID = %1 AND LastName = 'Nieminen'").arg(user)), 1);
        // The edit updated her row rather than adding one, and her meter still points at her key.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS n FROM users")), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS n FROM devices WHERE UserID = %1").arg(user)), 1);

        auto& exporter = *VMList->Get<TvmGlucoseExportDlg>();
        const QString file = QDir::currentPath() + QStringLiteral("/her.csv");
        exporter.SetOnOpen([&] {
            exporter.SetExportFileName(file);
            exporter.Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
            return true;
        });
        ASSERT_TRUE(VMList->Get<TvmUserGlucose>()->LoadExportDlgForm(TOutputFmtHelper::ToInteger(TOutputFmt::ofCsv)));
        // Cleared so the exporter keeps no callback that captures this iteration's locals.
        exporter.SetOnOpen(nullptr);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().count("\r\n"), 5);

        // The report view model is read between its begin and end messages.
        MsgRouter->Notify(enGlucoseReportDlgBegin);
        const auto& report = *VMList->Get<TvmGlucoseReportDlg>();
        EXPECT_EQ(report.Name(), "Anna Nieminen");
        EXPECT_EQ(report.DeviceCnt(), 1);
        MsgRouter->Notify(enGlucoseReportDlgEnd);

        // Reloaded so row 0 reflects the data as it is after the edit.
        list.LoadList();
        list.UserDelete(0);
        // Deleting her removes her rows from all three tables, leaving each one empty.
        for (const char* table : {"users", "devices", "glucoses"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(Count(QStringLiteral("SELECT count(*) AS n FROM %1").arg(QString::fromLatin1(table))), 0);
        }
    }
}
