// The plain icons come from the program's images: each reaches the test programs as it reaches the
// program, at the size its window shows it at, and each language has its own flag.
#include "support/UnitsFixture.h"
#include "view/_v.Main.Pictures.h"
#include "view/_v.PreferencesDlg.h"
#include "view/_v.UserList.Grid.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(Icons, EachComesFromTheImagesAtItsSize)
{
    TUnitsFixture fixture;
    const TvPreferencesDlg dialog;
    const auto* cultures = dialog.findChild<QComboBox*>(QStringLiteral("CultureBox"));
    ASSERT_TRUE(cultures);
    ASSERT_EQ(cultures->count(), 6);

    struct TCase { QString Name; QPixmap Picture; QSize Size; };
    std::vector<TCase> cases{
        {QStringLiteral("gear"), MainGlyph(TMainGlyph::Preferences, 32), QSize(32, 32)},
        {QStringLiteral("clock"), MainGlyph(TMainGlyph::TimeSync, 32), QSize(32, 32)},
    };
    for (int i = 0; i < 8; ++i)
        cases.push_back({QStringLiteral("user list icon %1").arg(i), UserListIcon(i), QSize(24, 24)});
    for (int i = 0; i < cultures->count(); ++i) {
        const QIcon flag = cultures->itemIcon(i);
        const QList<QSize> sizes = flag.availableSizes();
        cases.push_back({cultures->itemText(i), sizes.isEmpty() ? QPixmap() : flag.pixmap(sizes.first()), QSize(24, 16)});
    }

    std::set<QByteArray> flags;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_FALSE(c.Picture.isNull());
        EXPECT_EQ(c.Picture.size(), c.Size);
        if (c.Size == QSize(24, 16)) {
            const QImage image = c.Picture.toImage().convertToFormat(QImage::Format_ARGB32);
            flags.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
    }
    EXPECT_EQ(flags.size(), 6u) << "a language shows another's flag";
}
