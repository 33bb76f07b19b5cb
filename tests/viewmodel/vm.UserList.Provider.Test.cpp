// The user grid's cells: texts as shown, sorting by values (the last update by its date, in every
// date format), the icon cells as the only stored ones.
#include "framework/mGrid.Model.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.i18n.Common.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "viewmodel/vm.UserList.Form.h"
#include "viewmodel/vm.UserList.Provider.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

namespace {

struct TGrid
{
    // Vm is initialised first by its declaration order, which is what lets Provider's default
    // member initialiser use it. The constructor body then loads the list, fills the provider from
    // it and reloads the model that reads the provider; the proxy sits on top.
    TGrid() : Vm(*VMList->Get<TvmUserListForm>())
    {
        Vm.LoadList();
        Provider->Assign();
        Model.Reload();
        Proxy.setSourceModel(&Model);
        // Case-insensitive, so "alma" sorts before "Bo" rather than after every capital.
        Proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    }
    // First names in the order the grid shows them after sorting by AField.
    QStringList SortedBy(const QString& AField, Qt::SortOrder AOrder = Qt::AscendingOrder)
    {
        // Sorts the proxy, then takes the first word of each row's Name cell, which is the first
        // name.
        Proxy.sort(Provider->FieldIndex(AField), AOrder);
        QStringList names;
        for (int r = 0; r < Proxy.rowCount(); ++r)
            names << Proxy.index(r, Provider->FieldIndex("Name")).data().toString().section(' ', 0, 0);
        return names;
    }
    TvmUserListForm& Vm;
    // Members are initialised in declaration order: Vm, then Provider, then Model, which takes
    // Provider, then Proxy.
    std::shared_ptr<TUserListProvider> Provider = std::make_shared<TUserListProvider>(Vm, TUserListProvider::PageFields());
    TGridDataModel Model{Provider};
    TGridFilterProxy Proxy;
};

// Five people spread over several years. Eva has two sync dates, of which the later one counts. Bo
// has none, so a correct order requires comparing whole dates rather than texts or months.
void StoreAcrossYears()
{
    StorePerson({"Carl", "A", 5, {EncodeDateTime(2023, 12, 1, 10, 0, 0, 0)}, ""});
    StorePerson({"Dora", "B", 50, {EncodeDateTime(2024, 2, 3, 10, 0, 0, 0)}, ""});
    StorePerson({"Eva", "C", 7, {EncodeDateTime(2024, 11, 20, 10, 0, 0, 0), EncodeDateTime(2021, 1, 1, 0, 0, 0, 0)}, ""});
    StorePerson({"alma", "D", 12, {EncodeDateTime(2022, 6, 15, 10, 0, 0, 0)}, ""});
    StorePerson({"Bo", "E", 0, {}, ""});
}

} // namespace

TEST(UserListProvider, LastUpdateSortsByTheDateInEveryDateFormat)
{
    const struct
    {
        TDateFormat Format;
        QString CarlShows;
    } formats[] = {{TDateFormat::dfMDY, "12/01/2023"}, {TDateFormat::dfDMY, "01/12/2023"}, {TDateFormat::dfYMD, "2023/12/01"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(testing::Message() << "format " << TDateFormatHelper::ToInteger(f.Format));
        // A data folder of its own for each format.
        const QString folder = QStringLiteral("format%1").arg(TDateFormatHelper::ToInteger(f.Format));
        // The current folder changes before the fixture is built, so each format works on a store
        // of its own.
        QDir().mkdir(folder);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder);
        {
        // Inside the block, so the fixture ends while the folder is still current.
        TUnitsFixture fixture;
        DB->Option().SetDateFormat(TDateFormatHelper::ToInteger(f.Format));
        DB->OptionUpdate();
        // The stored date format is applied to i18n before any cell is built, so the cells use it.
        i18n->LocalInfosAssign();
        StoreAcrossYears();
        TGrid grid;
        // Bo has no date and comes first ascending; the others follow in date order, whatever the
        // text order of the format would give.
        EXPECT_EQ(grid.SortedBy("LastUpdate").join(','), "Bo,alma,Carl,Dora,Eva")
            << "format " << TDateFormatHelper::ToInteger(f.Format) << ": by the date, across months and years";
        const int lastUpdate = grid.Provider->FieldIndex("LastUpdate");
        // Row 2 ascending is Carl; the first ten characters are the date part of the cell.
        EXPECT_EQ(grid.Proxy.index(2, lastUpdate).data().toString().left(10), f.CarlShows) << "the date text is what the cell shows";
        // Row 0 ascending is Bo, who has never synchronised.
        EXPECT_EQ(grid.Proxy.index(0, lastUpdate).data().toString(), "") << "never synchronised";
        EXPECT_EQ(grid.SortedBy("LastUpdate", Qt::DescendingOrder).join(','), "Eva,Dora,Carl,alma,Bo");
        }
        // Restored only after the block, once the fixture has ended.
        QDir::setCurrent(previous);
    }
}

TEST(UserListProvider, NameAndDataCountSortByTheirValues)
{
    TUnitsFixture fixture;
    StoreAcrossYears();
    TGrid grid;
    EXPECT_EQ(grid.SortedBy("Name"), (QStringList{"alma", "Bo", "Carl", "Dora", "Eva"})) << "regardless of case";
    // A text sort would give 12 < 5 < 50 < 7; the counts compare as numbers.
    EXPECT_EQ(grid.SortedBy("GlucoseCnt"), (QStringList{"Bo", "Carl", "Eva", "alma", "Dora"})) << "5 < 7 < 12 < 50 as numbers";
}

TEST(UserListProvider, IconCellsAreStoredAndResetByAssign)
{
    TUnitsFixture fixture;
    StoreAcrossYears();
    TGrid grid;
    const int edit = grid.Provider->FieldIndex("Edit"), name = grid.Provider->FieldIndex("Name");
    // Icon cells start at -1 and are the only cells SetCell stores.
    EXPECT_EQ(grid.Model.Cell(1, "Edit").toInt(), -1);
    EXPECT_TRUE(grid.Model.SetCell(1, "Edit", 0));
    EXPECT_EQ(grid.Model.Cell(1, "Edit").toInt(), 0);
    // Every other cell is read from the view model, so a write is refused.
    EXPECT_FALSE(grid.Provider->SetValue(1, name, "Zed")) << "the other cells come from the view model";
    // CellAssign resets one row's icon cells, and Assign resets every row's.
    grid.Provider->CellAssign(1);
    EXPECT_EQ(grid.Provider->Value(1, edit).toInt(), -1);
    grid.Model.SetCell(2, "Delete", 0);
    grid.Provider->Assign();
    EXPECT_EQ(grid.Model.Cell(2, "Delete").toInt(), -1);
    // Row 5 is one past the five stored people; out-of-range reads give an invalid value instead
    // of raising.
    EXPECT_FALSE(grid.Provider->Value(5, name).isValid()) << "past the end reads empty";
    EXPECT_FALSE(grid.Provider->Value(-1, edit).isValid());
}

TEST(UserListProvider, DialogFieldsShowTheBirthdateAndSortByIt)
{
    TUnitsFixture fixture;
    StorePerson({"Anna", "A", 0, {}, "1990-12-01 00:00:00.000"});
    StorePerson({"Bert", "B", 0, {}, "1985-02-03 00:00:00.000"});
    StorePerson({"Cleo", "C", 0, {}, "2001-06-30 00:00:00.000"});
    TvmUserListForm& vm = *VMList->Get<TvmUserListForm>();
    vm.LoadList();
    // DialogFields is the column set that includes Birthdate.
    auto provider = std::make_shared<TUserListProvider>(vm, TUserListProvider::DialogFields());
    provider->Assign();
    TGridDataModel model(provider);
    TGridFilterProxy proxy;
    proxy.setSourceModel(&model);
    const int birth = provider->FieldIndex("Birthdate");
    // Ascending by the birth date value, so the oldest person comes first.
    proxy.sort(birth);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.index(r, provider->FieldIndex("Name")).data().toString().left(4);
    EXPECT_EQ(order, (QStringList{"Bert", "Anna", "Cleo"}));
    // The cell shows i18n's DateStr of the stored text.
    EXPECT_EQ(proxy.index(0, birth).data().toString(), i18n->DateStr(QStringLiteral("1985-02-03 00:00:00.000")));
}
