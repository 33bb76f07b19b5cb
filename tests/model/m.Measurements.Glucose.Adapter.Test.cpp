/*
 * Checks TGlucosePacketAdater over rows handed over through IMeasurementList, each row a list of
 * key=value texts, which it reads in the list's own order. A missing or non-numeric value reads as
 * 0, and an unreadable date gives the present moment. Indexes outside the list raise EListError,
 * and so does any index when the adapter was given no list.
 */
#include "model/m.Measurements.Glucose.Adapter.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Decoded rows as a download hands them over.
class TRows : public IMeasurementList
{
public:
    // Each QStringList becomes one TStringList, the form Datas hands out.
    explicit TRows(std::vector<QStringList> rows)
    {
        for (const QStringList& r : rows)
            FRows.emplace_back(r);
    }
    const TStringList& Datas(int index) const override
    {
        // Raises the same EListError the adapter is expected to pass on for bad indexes.
        if (index < 0 || index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return FRows[static_cast<size_t>(index)];
    }
    int Count() const override { return static_cast<int>(FRows.size()); }
    // The progress, conversion and loading members do nothing, since the rows are fixed at
    // construction.
    TProcProgress OnProgress() const override { return {}; }
    void SetOnProgress(TProcProgress) override {}
    TProc OnConverted() const override { return {}; }
    void SetOnConverted(TProc) override {}
    void LoadFromBytes(const TBytesList&, int) override {}
    QString LastValues() const override { return {}; }

private:
    std::vector<TStringList> FRows;
};

} // namespace

TEST(GlucosePacketAdater, ReadsTheRowsInTheListsOrder)
{
    auto rows = std::make_shared<TRows>(std::vector<QStringList>{
        {"Date=2024-03-01 07:30:00.000", "Value=95", "Event=16"},
        {"Date=2024-03-01 12:45:10.000", "Value=x", "Event=32"},   // not numeric: 0
        {"Date=garbled", "Event=2"},                               // no value; date unreadable
    });
    const IGlucoseAdaterPtr a = std::make_shared<TGlucosePacketAdater>(rows);
    ASSERT_EQ(a->Count(), 3);
    EXPECT_EQ(a->GetValue(0), 95);
    EXPECT_EQ(a->GetEvent(0), 16);
    EXPECT_DOUBLE_EQ(a->GetDateTime(0), EncodeDateTime(2024, 3, 1, 7, 30, 0, 0));
    EXPECT_EQ(a->GetDate(1), QStringLiteral("2024-03-01 12:45:10.000"));
    EXPECT_EQ(a->GetValue(1), 0);
    EXPECT_EQ(a->GetValue(2), 0);
    EXPECT_EQ(a->GetEvent(2), 2);
    const TDateTime before = Now();
    EXPECT_GE(a->GetDateTime(2), before);   // unreadable: the present moment
    EXPECT_THROW(a->GetValue(3), EListError);
    EXPECT_THROW(a->GetDate(-1), EListError);

    const TGlucosePacketAdater none(nullptr);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_THROW(none.GetValue(0), EListError);
}
