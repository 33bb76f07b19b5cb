/*
 * Tests the user card: it starts blank, fills its labels and meter list when a user is made
 * current through the message router, and empties again when readings come in from a meter. Each
 * test stores a user through DB, sends enUserAssigned with that user's ID, and then reads labels
 * by their object names. The fixture puts the card's view model into VMList before any card is
 * built, and takes it out only after all top-level widgets are freed. The other tests cover long
 * names and addresses cut to fit, the edit dialog's layout, and stored text that looks like markup
 * being shown as typed.
 */
#include "view/_v.User.Info.h"

#include "FormFixture.h"
#include "framework/mMsgRouter.Keys.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"
#include "view/_v.User.EditDlg.h"
#include "view/mvw.ElidedLabel.h"
#include "viewmodel/vm.User.EditDlg.h"
#include "viewmodel/vm.User.Info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {


// Returns the text of the label with this object name, so checks compare the plain strings the
// card shows.
QString Text(QWidget* AForm, const char* AName) { return AForm->findChild<QLabel*>(AName)->text(); }

// Pictures for a person to look at, when a folder for them is named.
void Shot(QWidget* AWidget, const char* AName)
{
    // Saves a picture only when the variable names a folder, so an ordinary run writes no files.
    const QString dir = qEnvironmentVariable("VELTRANA_SHOTS_DIR");
    if (!dir.isEmpty())
        AWidget->grab().save(QDir(dir).filePath(QString::fromLatin1(AName)));
}

class UserCard : public ::testing::Test
{
protected:
    UserCard() { VMList->Add(std::make_unique<TvmUserInfo>()); }
    // Top-level widgets are freed before the view model is removed, so no card outlives the view
    // model it reads from.
    ~UserCard() override
    {
        TFormFixture::FreeTopLevels();
        VMList->Remove<TvmUserInfo>();
    }
    TFormFixture Fixture{true};
};

} // namespace

TEST_F(UserCard, ShowsTheUserMadeCurrentAndClearsOnAMetersReadings)
{
    // With mmol/L set, the targets 70 and 200 are each divided by about 18 and rounded to one
    // decimal: 70 gives 3.9 and 200 gives 11.1.
    DB->Option().SetGlucoseUnit(TGlucoseUnit::guMmolL);
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetLastName(QStringLiteral("Berg"));
    user.SetEmail(QStringLiteral("anna@berg.se"));
    user.SetBirthdate(DateTimeToText(EncodeDate(1980, 2, 29)));
    user.SetHeight(QStringLiteral("170"));
    user.SetWeight(QStringLiteral("60"));
    user.SetHypo(70);
    user.SetHyper(200);
    auto nfc = std::make_unique<TDevice>();
    nfc->SetModel(0x24);
    nfc->SetDeviceIDCode(QStringLiteral("0B0C0E534E31323334353637383930"));
    nfc->SetSyncDate(DateTimeToText(EncodeDateTime(2024, 3, 5, 8, 0, 0, 0)));
    user.Devices().push_back(std::move(nfc));
    auto cable = std::make_unique<TDevice>();
    cable->SetModel(0x21);
    cable->SetDeviceIDCode(QStringLiteral("AA01"));
    user.Devices().push_back(std::move(cable));
    // After this store, user.ID() is the payload that the notifications below carry.
    DB->UserUpdate(user);

    TvUserInfo card;
    card.show();
    // No user has been assigned yet, so the name label is empty.
    EXPECT_EQ(Text(&card, "LabelUserName"), "");
    MsgRouter->Notify(enUserAssigned, user.ID());
    EXPECT_EQ(Text(&card, "LabelUserName"), "Anna Berg");
    EXPECT_EQ(Text(&card, "LabelHeight"), "170 cm");
    EXPECT_EQ(Text(&card, "LabelTargetGlucose"), "3.9 ~ 11.1 mmol/L");
    EXPECT_EQ(Text(&card, "LabelDiabeticSince"), "") << "an empty date is no date";
    // Only checked for being non-empty, so the test does not depend on how dates are formatted.
    EXPECT_FALSE(Text(&card, "LabelLastSync").isEmpty());
    auto* list = card.findChild<QListWidget*>("ListBoxDeviceList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "QX Trelliant NFC(SN1234567890)");
    // The second meter's short ID code gives no serial number, which leaves the parentheses empty.
    EXPECT_EQ(list->item(1)->text(), "QX Trelliant()") << "no serial number to derive";
    // Lets pending layout and paint events run before the picture is grabbed.
    QCoreApplication::processEvents();
    Shot(&card, "user-card.png");

    // Readings from a meter, even with a null payload, clear both the labels and the meter list.
    MsgRouter->Notify(enGlucoseFromDevice, nullptr);
    EXPECT_EQ(Text(&card, "LabelUserName"), "");
    EXPECT_EQ(list->count(), 0);
}

// A name or an address of any length is cut to the card's width with the whole text kept, and
// the card asks for no more room than with a short one.
TEST_F(UserCard, LongNameAndEmailAreCutToTheCard)
{
    // Each call stores a new user, makes it current, runs pending events and returns the card's
    // minimum width hint.
    const auto show = [](TvUserInfo& ACard, const QString& AFirst, const QString& AEmail) {
        TUser user;
        user.SetFirstName(AFirst);
        user.SetLastName(QStringLiteral("Berg"));
        user.SetEmail(AEmail);
        DB->UserUpdate(user);
        MsgRouter->Notify(enUserAssigned, user.ID());
        QCoreApplication::processEvents();
        return ACard.minimumSizeHint().width();
    };
    TvUserInfo card;
    card.resize(300, 597);
    card.show();
    // The width needed for short texts is the baseline: 200-character and 208-character texts must
    // not raise it.
    const int asked = show(card, QStringLiteral("Anna"), QStringLiteral("anna@berg.se"));
    const QString first = QStringLiteral("Anna").repeated(50);
    const QString email = QStringLiteral("anna.").repeated(40) + QStringLiteral("@berg.se");
    EXPECT_EQ(show(card, first, email), asked);
    EXPECT_EQ(card.width(), 300);
    for (const char* name : {"LabelUserName", "LabelEmail"}) {
        SCOPED_TRACE(name);
        auto* label = card.findChild<TElidedLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->Elided());
        // Each cut label lies wholly inside the card's rectangle.
        EXPECT_TRUE(card.rect().contains(QRect(label->mapTo(&card, QPoint(0, 0)), label->size())));
    }
    // The label keeps the full text even while it shows it cut.
    EXPECT_TRUE(Text(&card, "LabelUserName").contains(first));
    EXPECT_EQ(Text(&card, "LabelEmail"), email);
}

TEST_F(UserCard, PictureOfTheEditDialog)
{
    // The dialog's view model exists only for this test; the dialog is destroyed in the inner
    // block before the view model is removed.
    VMList->Add(std::make_unique<TvmUserEditDlg>());
    TUser user;
    user.SetFirstName(QStringLiteral("Anna"));
    user.SetLastName(QStringLiteral("Berg"));
    user.SetEmail(QStringLiteral("Anna@Berg.se"));
    user.SetBirthdate(DateTimeToText(EncodeDate(1980, 2, 29)));
    user.SetHeight(QStringLiteral("170"));
    user.SetHypo(70);
    user.SetHyper(180);
    auto d = std::make_unique<TDevice>();
    d->SetModel(0x24);
    d->SetDeviceIDCode(QStringLiteral("0B0C0E534E31323334353637383930"));
    user.Devices().push_back(std::move(d));
    // The user is loaded into the view model before the dialog is created.
    VMList->Get<TvmUserEditDlg>()->LoadUserAndDeviceList(&user);
    {
        TvUserEdigDlg dlg;
        dlg.show();
        QCoreApplication::processEvents();
        // A second round handles events that were posted during the first.
        QCoreApplication::processEvents();
        // OK starts disabled for the user just loaded.
        EXPECT_FALSE(dlg.findChild<QPushButton*>("ButtonOk")->isEnabled());
        // Nothing of the form lies outside it.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->isVisible() && w->parentWidget() == &dlg) {
                // The object name is printed so that a failure says which child sticks out.
                EXPECT_TRUE(dlg.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        Shot(&dlg, "user-edit-dialog.png");
    }
    VMList->Remove<TvmUserEditDlg>();
}

// Stored text that looks like markup is shown as it was typed, on every label of the card.
TEST_F(UserCard, StoredTextThatLooksLikeMarkupIsShownAsTyped)
{
    TUser user;
    user.SetFirstName(QStringLiteral("<b>Ada</b>"));
    user.SetLastName(QStringLiteral("Berg"));
    user.SetEmail(QStringLiteral("<i>ada</i>@berg.se"));
    user.SetHeight(QStringLiteral("<u>170</u>"));
    user.SetWeight(QStringLiteral("<s>60</s>"));
    DB->UserUpdate(user);
    TvUserInfo card;
    card.resize(600, 597);
    card.show();
    MsgRouter->Notify(enUserAssigned, user.ID());
    QCoreApplication::processEvents();
    for (const char* name : {"LabelUserName", "LabelEmail", "LabelHeight", "LabelWeight"}) {
        SCOPED_TRACE(name);
        auto* label = card.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(label);
        // Makes sure the tags are still in the text, so the width check below tests something
        // real.
        ASSERT_TRUE(label->text().contains(QStringLiteral("</")));
        // Taken as markup, the tags would take no room and the text would be formatted.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}
