/*
 * A modal dialog that asks for a page period in days, offering four fixed choices whose day counts
 * are kept in each radio button's Tag property, or a Custom choice with a digits-only edit. The
 * constructor builds the title, the choices, the custom row and the OK/Cancel row, lays them out,
 * wires the signals, and then shows the starting period through PeriodShow. FPeriod holds the
 * result: a fixed choice writes it at once through RadioButtonClick, while Custom writes it only
 * when OK is clicked. OK stays disabled until a fixed choice is checked or the edit holds a number
 * above zero, and Enter clicks OK only while it is enabled.
 */
#include "view/_frDateNavigator.PeriodDlg.h"

#include "view/_v.Main.h"
#include "view/mvw.vForm.Helpers.h"
#include "view/mvw.vForm.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property that carries each radio button's number of days; -1 marks Custom.
const char* const kTag = "Tag";

QRadioButton* Radio(QWidget* AForm, const char* AName, int ATag)
{
    auto* radio = new QRadioButton(AForm);
    radio->setObjectName(QString::fromLatin1(AName));
    radio->setProperty(kTag, ATag);
    return radio;
}

// True only for a key press of Return or the keypad's Enter; no other event type is cast to
// QKeyEvent.
bool IsEnter(const QEvent* AEvent)
{
    if (AEvent->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(AEvent)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfmDatePelkoPeriodDlg::TfmDatePelkoPeriodDlg(int APeriod, QWidget* AOwner) : QDialog(AOwner), FPeriod(APeriod)
{
    setObjectName(QStringLiteral("fmDatePelkoPeriodDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(216, 255);

    QLayout* title = BuildTitle();
    BuildChoices();
    QLayout* custom = BuildCustom();
    // Enter is handled below, only where the dialog says so.
    const TOkCancelRow row = OkCancelRowCreate(
        this, TEnterButton::None, [this] { ButtonOKClick(); }, "ButtonOK", "ButtonCancel");
    FButtonOK = row.Ok;
    // PeriodShow, a fixed choice or a valid edit enables it later.
    FButtonOK->setEnabled(false);
    FButtonCancel = row.Cancel;
    LayOut(title, custom, row.Layout);
    ConnectSignals();

    FollowLanguage(this, [this] { Retranslate(); });
    // Runs after ConnectSignals so that checking a fixed choice fires toggled and
    // RadioButtonClick, which sets FPeriod and enables OK.
    PeriodShow(APeriod);
}

QLayout* TfmDatePelkoPeriodDlg::BuildTitle()
{
    FLabel1 = new QLabel(this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* title = new QHBoxLayout;
    title->addWidget(FLabel1);
    title->addWidget(bevel, 1);
    return title;
}

void TfmDatePelkoPeriodDlg::BuildChoices()
{
    // Tags are days: 7, 14, 30 and 90. PeriodShow never matches Custom's -1, because it searches
    // only the four fixed buttons.
    FRadioButton1 = Radio(this, "RadioButton1", 7);
    FRadioButton4 = Radio(this, "RadioButton4", 14);
    FRadioButton2 = Radio(this, "RadioButton2", 30);
    FRadioButton3 = Radio(this, "RadioButton3", 90);
    FRadioButtonCustom = Radio(this, "RadioButtonCustom", -1);
}

// The number of days beside the Custom choice.
QLayout* TfmDatePelkoPeriodDlg::BuildCustom()
{
    FEditPeriod = new QLineEdit(QStringLiteral("0"), this);
    FEditPeriod->setObjectName(QStringLiteral("EditPeriod"));
    // Only digits pass, so the text may be empty but never signed or fractional; empty text fails
    // toInt and keeps OK disabled.
    FEditPeriod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEditPeriod));
    InstallKeyFilter(FEditPeriod, TKeyFilterKind::Integer);   // "-5" or "7.5" is refused as letters are
    FEditPeriod->setFixedWidth(52);
    FEditPeriod->setAlignment(Qt::AlignRight);
    FLabel2 = new QLabel(this);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    auto* custom = new QHBoxLayout;
    custom->setSpacing(6);
    custom->addWidget(FRadioButtonCustom);
    custom->addWidget(FEditPeriod);
    custom->addWidget(FLabel2);
    custom->addStretch(1);
    return custom;
}

void TfmDatePelkoPeriodDlg::LayOut(QLayout* ATitle, QLayout* ACustom, QLayout* AButtons)
{
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(14, 12, 14, 12);
    form->setSpacing(8);
    form->addLayout(ATitle);
    // Fixed choices are laid out in order of days, which is not the numbering of their names.
    for (QRadioButton* r : {FRadioButton1, FRadioButton4, FRadioButton2, FRadioButton3})
        form->addWidget(r);
    form->addLayout(ACustom);
    form->addStretch(1);
    form->addLayout(AButtons);
}

void TfmDatePelkoPeriodDlg::ConnectSignals()
{
    for (QRadioButton* r : {FRadioButton1, FRadioButton4, FRadioButton2, FRadioButton3}) {
        // Checked, however: a click, the arrow keys or a screen reader's Toggle.
        connect(r, &QRadioButton::toggled, this, [this, r](bool AOn) {
            // Unchecking also fires toggled; only the button just checked sets the period.
            if (AOn)
                RadioButtonClick(r);
        });
        r->installEventFilter(this);
    }
    // Custom has no toggled handler, so checking it leaves OK as it was; the edit already holds
    // the number of the last fixed choice.
    FRadioButtonCustom->installEventFilter(this);
    FEditPeriod->installEventFilter(this);
    connect(FEditPeriod, &QLineEdit::textChanged, this, [this] { EditPeriodChange(); });
}

// The period given: its radio button, or Custom with the number.
void TfmDatePelkoPeriodDlg::PeriodShow(int APeriod)
{
    // For APeriod 60, no tag matches, so Custom is checked and the edit shows 60. A value of 0 or
    // below also shows, but OK stays disabled.
    QRadioButton* fixed = nullptr;
    for (QRadioButton* r : {FRadioButton1, FRadioButton4, FRadioButton2, FRadioButton3})
        if (r->property(kTag).toInt() == APeriod)
            fixed = r;
    if (fixed) {
        fixed->setChecked(true);
    } else {
        FRadioButtonCustom->setChecked(true);
        FEditPeriod->setText(QString::number(APeriod));
        // Called directly because setText emits textChanged only when the text differs; the edit
        // starts as "0", so a period of 0 would emit nothing.
        EditPeriodChange();
    }
}

void TfmDatePelkoPeriodDlg::Retranslate()
{
    setWindowTitle(vTr("Period dialog"));
    FLabel1->setText(vTr("Period"));
    FRadioButton1->setText(vTr("7 Day"));
    FRadioButton4->setText(vTr("14 Day"));
    FRadioButton2->setText(vTr("30 Day"));
    FRadioButton3->setText(vTr("90 Day"));
    FRadioButtonCustom->setText(vTr("Custom :"));
    FLabel2->setText(vTr("Day"));
    FButtonOK->setText(vTr("Ok"));
    FButtonCancel->setText(vTr("Cancel"));
    // The edit has no caption of its own, so it takes the Custom button's text as its accessible
    // name.
    AccessibleNamesFromCaptions(this);
    FEditPeriod->setAccessibleName(FRadioButtonCustom->text());
}

bool TfmDatePelkoPeriodDlg::Open(int& APeriod)
{
    // Held by QPointer: something run inside the modal loop may free it first.
    QPointer<TfmDatePelkoPeriodDlg> dialog = new TfmDatePelkoPeriodDlg(APeriod);
    CenterOn(dialog, vMain);
    const int result = dialog->exec();
    // If the dialog was freed during exec, the call reports a cancel and APeriod keeps its value.
    if (!dialog)
        return false;
    APeriod = dialog->Period();
    // It was created without a parent, so nothing else deletes it.
    delete dialog.data();
    return result == QDialog::Accepted;
}

bool TfmDatePelkoPeriodDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Enter on the edit or on any radio button is always consumed, and it clicks OK only while OK
    // is enabled.
    if (IsEnter(AEvent) && (AWatched == FEditPeriod || qobject_cast<QRadioButton*>(AWatched))) {
        if (FButtonOK->isEnabled())
            FButtonOK->click();
        return true;
    }
    if (AWatched == FEditPeriod) {
        const QEvent::Type type = AEvent->type();
        // Clicking the edit or typing a digit into it switches to Custom, so OK reads the number
        // typed.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            FRadioButtonCustom->setChecked(true);
        else if (type == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(AEvent)->text();
            if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
                FRadioButtonCustom->setChecked(true);
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfmDatePelkoPeriodDlg::RadioButtonClick(QRadioButton* ASender)
{
    // The edit mirrors the fixed choice, so switching to Custom afterwards starts from that
    // number.
    FPeriod = ASender->property(kTag).toInt();
    FEditPeriod->setText(QString::number(FPeriod));
    FButtonOK->setEnabled(true);
}

void TfmDatePelkoPeriodDlg::EditPeriodChange()
{
    bool ok = false;
    const int days = FEditPeriod->text().toInt(&ok);
    // "0" converts but is not above zero, and too many digits fail toInt; either way OK is
    // disabled.
    FButtonOK->setEnabled(ok && days > 0);
}

void TfmDatePelkoPeriodDlg::ButtonOKClick()
{
    if (FRadioButtonCustom->isChecked()) {
        bool ok = false;
        const int days = FEditPeriod->text().toInt(&ok);
        // A text that fails toInt gives 7. A fixed choice has already set FPeriod in
        // RadioButtonClick.
        FPeriod = ok ? days : 7;
    }
    accept();
}
