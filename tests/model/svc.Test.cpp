/*
 * Checks the life cycle of the model services. SvcInitialize registers three services in the
 * registry made by ServicesInitialize, and SvcFinalize removes them. A TDB opened in between hands
 * them their stored preference texts.
 */
#include "model/svc.h"

#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "support/TestDeviceSource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(Svc, ServicesLiveFromInitialisationToFinalisation)
{
    ServicesInitialize();
    // Lookups throw while only the registry exists.
    EXPECT_THROW(PreferenceChart(), EGenricItemNotRegistered);   // before start-up

    auto source = std::make_shared<TTestDeviceSource>();
    SvcInitialize(source);
    EXPECT_EQ(ServiceList->Count(), 3);
    EXPECT_NE(PreferencePDF(), nullptr);
    EXPECT_NE(PreferenceChart(), nullptr);
    EXPECT_NE(DeviceSocket(), nullptr);
    // Starting the socket makes it search the device source at least once.
    EXPECT_GE(source->SearchCount(), 1);   // the socket listed the present devices
    // The preferences stay empty until the database module hands them the stored texts.
    EXPECT_TRUE(PreferenceChart()->List().IsEmpty());
    EXPECT_TRUE(PreferencePDF()->List().IsEmpty());

    SvcFinalize();
    EXPECT_EQ(ServiceList->Count(), 0);
    EXPECT_THROW(DeviceSocket(), EGenricItemNotRegistered);
    EXPECT_THROW(PreferencePDF(), EGenricItemNotRegistered);

    ServicesFinalize();
    EXPECT_THROW(PreferenceChart(), EGenricItemNotRegistered);   // the registry itself is gone
    // A second SvcFinalize, after the registry is gone, throws nothing.
    SvcFinalize();                                                // and finalising again is harmless
}

TEST(Svc, DatabaseStartHandsThePreferencesTheirStoredTexts)
{
    const QString previous = QDir::currentPath();
    QTemporaryDir dir(QDir::currentPath() + "/svc-XXXXXX");
    // A fresh temporary directory means the first TDB finds no stored settings and writes
    // defaults.
    QDir::setCurrent(dir.path());
    ServicesInitialize();
    SvcInitialize(std::make_shared<TTestDeviceSource>());
    {
        TDB first(TI18nCodeHelper::ToInteger(TI18nCode::icEnglish));   // first start: defaults
        EXPECT_EQ(PreferenceChart()->List().CommaText(), QStringLiteral("AutoRangeX=False,ChartLayout=clSingle"));
        EXPECT_EQ(PreferencePDF()->List().Text(), QStringLiteral("EmbeddedFont=False\r\n"));
        PreferenceChart()->SetLayout(TChartLayout::clTab);
        PreferencePDF()->SetEmbeddedFont(true);
    }
    SvcFinalize();
    // Restarting the services and reopening the database reads back the values saved above; auto
    // range keeps its default.
    SvcInitialize(std::make_shared<TTestDeviceSource>());
    {
        TDB again(TI18nCodeHelper::ToInteger(TI18nCode::icEnglish));
        EXPECT_EQ(PreferenceChart()->Layout(), TChartLayout::clTab);
        EXPECT_FALSE(PreferenceChart()->XAxisAutoRange());
        EXPECT_TRUE(PreferencePDF()->EmbeddedFont());
    }
    SvcFinalize();
    ServicesFinalize();
    QDir::setCurrent(previous);
}
