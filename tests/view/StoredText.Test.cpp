// Stored text is data: a person whose every stored text field holds markup and a line break is shown
// as typed and on one line in the windows' labels, cells and tooltips and on the report page, and a
// tooltip never loads a picture that the text names.
#include "GlucoseFormFixture.h"
#include "ProgramWindows.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "platform/DateTime.h"
#include "support/ScreenSize.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Glucose.ReportDlg.TextFit.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "view/_v.UserList.Grid.h"
#include "view/_v.UserList.SelectDlg.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Main.h"
#include "viewmodel/vm.User.Glucose.h"
#include "viewmodel/vm.UserList.Provider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A picture far taller than a line of text, so that a tooltip that loaded it would show it.
QString TallPicture()
{
    QImage picture(40, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("tall.png"));
    picture.save(file);
    return file;
}

// Every stored text field of a person, each with markup and a line break of another kind.
struct TMarkedPerson
{
    explicit TMarkedPerson(const QString& APicture)
        : First(QStringLiteral("<font color=red size=7>RED</font><b>BOLD</b><img src=\"%1\">\r\nAnna").arg(APicture)),
          Last(QStringLiteral("Berg\u2028<i>Lind</i>\tqvist ") + QStringLiteral("Lindqvist").repeated(6)),
          Email(QStringLiteral("<u>ada</u>\n@") + QStringLiteral("berg.").repeated(8) + QStringLiteral("se")),
          Phone(QStringLiteral("<b>555</b>\r12")), Height(QStringLiteral("<s>170</s>\r")),
          Weight(QStringLiteral("<sub>60</sub>\u2029")), Serial(QStringLiteral("<tt>SN</tt>\r\n12"))
    {
    }
    qint64 Store() const
    {
        TUser user;
        user.SetFirstName(First);
        user.SetLastName(Last);
        user.SetEmail(Email);
        user.SetPhonenumber(Phone);
        user.SetHeight(Height);
        user.SetWeight(Weight);
        user.SetBirthdate(DateTimeToText(EncodeDate(1980, 5, 17)));
        user.SetHypo(70);
        user.SetHyper(180);
        auto meter = std::make_unique<TDevice>();
        meter->SetModel(0x24);
        meter->SetDeviceIDCode(QStringLiteral("0B0C0E534E31323334353637383930"));
        meter->SetSerialNo(Serial);
        meter->SetSyncDate(DateTimeToText(EncodeDateTime(2024, 3, 5, 8, 0, 0, 0)));
        user.Devices().push_back(std::move(meter));
        for (int i = 0; i < 6; ++i) {
            auto g = std::make_unique<TGlucose>();
            g->SetDate(DateTimeToText(EncodeDateTime(2024, 3, 1, 8, 0, 0, 0) + i * 0.6));
            g->SetValue(90 + 30 * i);
            g->SetEvent(0x20);
            user.Glucoses().push_back(std::move(g));
        }
        DB->UserUpdate(user);
        return user.ID();
    }
    // The full name as the windows show it, in the interface language.
    QString Name() const { return OneLine(i18n->FullName(First, Last)); }

    QString First, Last, Email, Phone, Height, Weight, Serial;
};

bool HasBreak(const QString& AText)
{
    for (const QChar c : AText)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// What a person reads in a label: the text as drawn, whole or cut with an ellipsis.
void ExpectShownAsTyped(const QLabel* ALabel, const QString& AExpected)
{
    ASSERT_TRUE(ALabel);
    EXPECT_EQ(ALabel->textFormat(), Qt::PlainText) << "stored text read as markup";
    if (const auto* elided = qobject_cast<const TElidedLabel*>(ALabel)) {
        const QString shown = elided->ShownText();
        EXPECT_FALSE(HasBreak(shown)) << shown.toStdString();
        if (elided->Elided()) {
            EXPECT_TRUE(AExpected.startsWith(shown.chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown.toStdString(), AExpected.toStdString());
        }
    } else {
        EXPECT_EQ(ALabel->text().toStdString(), AExpected.toStdString());
    }
    EXPECT_LT(ALabel->sizeHint().height(), 2 * ALabel->fontMetrics().lineSpacing()) << "laid out on more than one line";
}

// A tooltip text as Qt shows it: read as markup where Qt takes it for markup.
QString AsQtShows(const QString& ATip)
{
    if (!Qt::mightBeRichText(ATip))
        return ATip;
    QTextDocument document;
    document.setHtml(ATip);
    return document.toPlainText();
}

const QLabel* ShownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<const QLabel*>(w);
    return nullptr;
}

// Hovers AWidget at AAt: the tooltip shows the text as typed, on one line, and no picture.
void ExpectPlainTip(QWidget* AWidget, const QPoint& AAt, const QString& AExpected)
{
    QToolTip::hideText();
    Settle();
    QHelpEvent help(QEvent::ToolTip, AAt, AWidget->mapToGlobal(AAt));
    QApplication::sendEvent(AWidget, &help);
    const QLabel* tip = ShownTip();
    ASSERT_TRUE(tip) << "no tooltip";
    EXPECT_EQ(AsQtShows(QToolTip::text()).toStdString(), AExpected.toStdString());
    // The picture is 400 pixels tall; a tooltip that loaded it is taller still.
    EXPECT_LT(tip->sizeHint().height(), 200) << "the tooltip shows a picture or a large font";
    QToolTip::hideText();
}

// The person's cell in the name column of a user grid.
QModelIndex NameCell(const QAbstractItemView* AGrid)
{
    const QAbstractItemModel* model = AGrid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == vTr("Name"))
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, c).data().toString().contains(QStringLiteral("RED</font>")))
                    return model->index(r, c);
    return QModelIndex();
}

// A grid cell shows the text as typed on one line, and its tooltip the same.
void ExpectCellShownAsTyped(QAbstractItemView* AGrid, const QString& AExpected)
{
    const QModelIndex cell = NameCell(AGrid);
    ASSERT_TRUE(cell.isValid());
    auto* delegate = qobject_cast<QStyledItemDelegate*>(AGrid->itemDelegateForIndex(cell));
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->displayText(cell.data(), QLocale()).toStdString(), AExpected.toStdString());
    EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid()) << "a tooltip of the model's own";
    ExpectPlainTip(AGrid->viewport(), AGrid->visualRect(cell).center(), AExpected);
}

// The person on the user list with the card open, on her readings page, and in the selection
// dialog, with the main window on a screen of 1024 x 768.
struct TMarkedWindows
{
    TMarkedWindows() : Person(TallPicture())
    {
        ID = Person.Store();
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
    }
    void ShowCard()
    {
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
        auto* toggle = W.List->findChild<QToolButton*>(QStringLiteral("ButtonUserInfo"));
        if (!toggle->isChecked())
            toggle->click();
        MsgRouter->Notify(enUserAssigned, ID);
        Settle();
    }
    void ShowPage()
    {
        MsgRouter->Notify(enUserSelect, ID);
        Settle();
    }
    template <class T> T* Child(QWidget* AForm, const char* AName) const
    {
        return AForm->findChild<T*>(QString::fromLatin1(AName));
    }
    QWidget* Card() const { return W.List->findChild<QWidget*>(QStringLiteral("vUserInfo")); }

    const TScreenSize Screen {QSize(1024, 768), 40};
    const TextsFit::TProgramStyle Style;
    TProgramWindows W;
    TMarkedPerson Person;
    qint64 ID = 0;
};

// Opens the selection dialog, runs AWork on it and cancels it; says whether it was shown.
bool InSelectionDialog(const std::function<void(TvUserListSelectDlg&)>& AWork)
{
    bool shown = false;
    QTimer::singleShot(0, [AWork, &shown] {
        auto* dialog = qobject_cast<TvUserListSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        Settle();
        AWork(*dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    MsgRouter->Excute(enUserListSelectDlgOpen);
    return shown;
}

}   // namespace

// The card, the user list, the readings page and the selection dialog show every stored field
// that they show as typed, on one line, in their labels, cells and tooltips.
TEST(StoredText, MarkupAndLineBreaksShowAsTypedOnOneLineInTheWindows)
{
    TMarkedWindows m;
    const TMarkedPerson& p = m.Person;

    m.ShowCard();
    QWidget* card = m.Card();
    ASSERT_TRUE(card && card->isVisible());
    const struct
    {
        const char* Label;
        QString Expected;
    } labels[] = {
        {"LabelUserName", p.Name()},
        {"LabelEmail", OneLine(p.Email)},
        {"LabelHeight", OneLine(p.Height) + QStringLiteral(" cm")},
        {"LabelWeight", OneLine(p.Weight) + QStringLiteral(" kg")},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.Label);
        ExpectShownAsTyped(m.Child<QLabel>(card, l.Label), l.Expected);
    }
    auto* meters = m.Child<QListWidget>(card, "ListBoxDeviceList");
    ASSERT_EQ(meters->count(), 1);
    EXPECT_EQ(meters->item(0)->text(), QStringLiteral("QX Trelliant NFC(%1)").arg(OneLine(p.Serial)));
    for (const char* name : {"LabelUserName", "LabelEmail"}) {
        SCOPED_TRACE(name);
        auto* label = m.Child<TElidedLabel>(card, name);
        ASSERT_TRUE(label->Elided()) << "too short to test its tooltip";
        ExpectPlainTip(label, QPoint(4, 4), OneLine(label->text()));
    }
    {
        SCOPED_TRACE("user list");
        ExpectCellShownAsTyped(m.W.List->findChild<TvUserGrid*>(QStringLiteral("Grid")), p.Name());
    }

    m.ShowPage();
    ASSERT_EQ(m.W.Shown(), m.W.Page);
    {
        SCOPED_TRACE("readings page");
        auto* name = m.Child<TElidedLabel>(m.W.Page, "LabelUserName");
        ExpectShownAsTyped(name, p.Name());
        ASSERT_TRUE(name->Elided()) << "too short to test its tooltip ";
        ExpectPlainTip(name, QPoint(4, 4), p.Name());
        EXPECT_EQ(m.Child<QLabel>(m.W.Page, "LabelUserInfos")->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(InSelectionDialog([&](TvUserListSelectDlg& ADialog) {
        SCOPED_TRACE("selection dialog");
        ExpectCellShownAsTyped(ADialog.Grid(), p.Name());
    }));
    // The edit dialog's boxes hold the text whole to be edited (a line edit draws a break as a
    // space); its list shows the meter's serial number on one line.
    bool edited = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        edited = true;
        Settle();
        SCOPED_TRACE("edit dialog");
        EXPECT_EQ(m.Child<QLineEdit>(dialog, "EditFirstName")->text(), p.First);
        EXPECT_EQ(m.Child<QLineEdit>(dialog, "EditEmail")->text(), p.Email);
        auto* meters = m.Child<QTableWidget>(dialog, "DeviceList");
        ASSERT_TRUE(meters && meters->rowCount() == 1);
        const QModelIndex serial = meters->model()->index(0, 1);
        EXPECT_EQ(serial.data().toString(), p.Serial);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(meters->itemDelegateForIndex(serial));
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->displayText(serial.data(), QLocale()), OneLine(p.Serial));
        m.Child<QPushButton>(dialog, "Button1")->click();
    });
    VMList->Get<TvmUserGlucose>()->EditUser();
    EXPECT_TRUE(edited);

    // Wherever else a label or a cell shows a piece of it, it is text on one line.
    for (QWidget* w : QApplication::allWidgets()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (!label || !label->text().contains(QStringLiteral("</")))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        const auto* elided = qobject_cast<const TElidedLabel*>(label);
        EXPECT_FALSE(HasBreak(elided ? elided->ShownText() : label->text()));
    }
}

// The report names the person and her meters on one line each, at the template's size, with the
// markup printed as typed.
TEST(StoredText, TheReportPrintsStoredTextOnOneLine)
{
    TMarkedWindows m;
    m.ShowPage();
    TvGlucoseReportDlgChart pies;
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    TvGlucosePrintDlg dialog;
    const TReportObject* name = dialog.Page().PreparedObject(QStringLiteral("Memo2"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->Text.contains(m.Person.Name())) << name->Text.toStdString();
    const TReportObject* meters = dialog.Page().PreparedObject(QStringLiteral("Memo8"));
    ASSERT_TRUE(meters);
    EXPECT_TRUE(meters->Text.contains(OneLine(m.Person.Serial))) << meters->Text.toStdString();
    for (const TReportObject* o : {name, meters}) {
        SCOPED_TRACE(o->Name.toStdString());
        EXPECT_FALSE(HasBreak(o->Text));
    }
    MsgRouter->Notify(enGlucoseReportDlgEnd);
}

// A short name with a line break prints at the template's size on one line, clear of the rule
// under it.
TEST(StoredText, AShortNameWithALineBreakPrintsAtFullSize)
{
    TUnitsFixture units;
    TvGlucoseChart chart;
    TvGlucoseReportDlgChart pies;
    TUser user;
    user.SetFirstName(QStringLiteral("Anna\r\n"));
    user.SetLastName(QStringLiteral("Berg"));
    DB->UserUpdate(user);
    MsgRouter->Notify(enUserAssigned, user.ID());
    MsgRouter->Notify(enGlucoseFromUser, std::make_shared<TGlucoseDbAdater>(user.ID()));
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    TvGlucosePrintDlg dialog;
    const TReportObject* name = dialog.Page().PreparedObject(QStringLiteral("Memo2"));
    ASSERT_TRUE(name);
    const TReportMemoText fit = ReportMemoTextFit(*name);
    EXPECT_DOUBLE_EQ(fit.Scale, 1.0) << "drawn smaller to make room for a second line";
    EXPECT_TRUE(fit.Fits);
    MsgRouter->Notify(enGlucoseReportDlgEnd);
}

// A failure that quotes a person's name (her readings could not be stored) shows the name as typed.
TEST(StoredText, AFailureMessageQuotesTheNameAsTyped)
{
    TMarkedWindows m;
    TvmMain& vm = *VMList->Get<TvmMain>();
    const QString reason = QStringLiteral("The user \"%1\" no longer exists in the database.").arg(m.Person.Name());
    vm.OnFailure()(TvmMain::ReadingsNotSavedText(), reason);
    auto* box = m.W.Main->findChild<QMessageBox*>(QStringLiteral("FailureMessage"));
    ASSERT_TRUE(box);
    int quoting = 0;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().contains(QStringLiteral("</")))
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        ++quoting;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text().toStdString(), reason.toStdString());
    }
    EXPECT_EQ(quoting, 1);
    box->close();
}

// Pictures for a person to look at, only when asked for: the card, the list, the readings page,
// the selection dialog and the report of the marked person and of one whose short name holds
// markup and a line break, in Korean, Finnish and Italian.
TEST(StoredText, Screenshots)
{
    if (qEnvironmentVariable("VELTRANA_SHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TMarkedWindows m;
    TUser brief;
    brief.SetFirstName(QStringLiteral("<b>Ada</b>\r\n"));
    brief.SetLastName(QStringLiteral("<i>Berg</i>"));
    brief.SetEmail(QStringLiteral("ada@\nberg.se"));
    DB->UserUpdate(brief);
    const qint64 marked = m.ID;
    for (const int language : {0, 3, 5}) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        for (const qint64 id : {marked, brief.ID()}) {
            m.ID = id;
            const QString tag = QStringLiteral("%1-%2").arg(QString::fromLatin1(TextsFit::kLanguages[language]),
                id == marked ? QStringLiteral("long") : QStringLiteral("short"));
            m.ShowCard();
            SaveShot(m.W.Main->grab().toImage(), QStringLiteral("storedtext-%1-list").arg(tag));
            m.ShowPage();
            SaveShot(m.W.Main->grab().toImage(), QStringLiteral("storedtext-%1-page").arg(tag));
            auto* name = m.Child<TElidedLabel>(m.W.Page, "LabelUserName");
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), name->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(name, &help);
            if (const QLabel* tip = ShownTip())
                SaveShot(const_cast<QLabel*>(tip)->grab().toImage(), QStringLiteral("storedtext-%1-tooltip").arg(tag));
            QToolTip::hideText();
            TvGlucoseReportDlgChart pies;
            MsgRouter->Notify(enGlucoseReportDlgBegin);
            {
                TvGlucosePrintDlg dialog;
                SaveShot(dialog.Page().Render(96), QStringLiteral("storedtext-%1-report").arg(tag));
            }
            MsgRouter->Notify(enGlucoseReportDlgEnd);
        }
        InSelectionDialog([&](TvUserListSelectDlg& ADialog) {
            SaveShot(ADialog.grab().toImage(),
                QStringLiteral("storedtext-%1-select").arg(QString::fromLatin1(TextsFit::kLanguages[language])));
        });
    }
    TextsFit::SwitchLanguage(1);
}
