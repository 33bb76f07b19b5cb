/*
 * Builds and runs the modal dialog for creating or editing a user: a column of captioned fields,
 * where each validated field carries a drawn check or cross mark and OK is enabled only while
 * every mark is valid. The constructor builds the captions, fields and buttons, sets widths and
 * digit filters, lays the column out, follows the language, loads the view model's values, fits
 * the heights, arranges the tab order and queues a first check. Every edit text change, combo
 * index change, date change and watched key press goes through PostValidate, which merges requests
 * into one queued WmValidate. Enter becomes a queued click, so OK is pressed only after that
 * check. ButtonOkClick hands Values() to the view model's Update and closes with mrOk only if
 * Update does not throw.
 */
#include "view/_v.User.EditDlg.h"

#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "view/_frDate.h"
#include "view/_frDeviceList.h"
#include "view/_v.Main.h"
#include "view/gImgEnable.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.User.EditDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Side of a validity mark in pixels; rows without a mark reserve the same width, so every row's
// controls start in one column.
constexpr int kMarkSize = 20;

// The main Return key and the keypad Enter key both count.
bool IsEnter(const QKeyEvent* AKey) { return AKey->key() == Qt::Key_Return || AKey->key() == Qt::Key_Enter; }

// Coordinates are in the kMarkSize square that ValidityPicture asks for: a 16-pixel disc inset by
// 2 pixels, centred at (10, 10), green when valid and red otherwise. A white stroke with round
// caps is then drawn on top.
void ValidityDraw(QPainter& p, bool AValid)
{
    p.setPen(Qt::NoPen);
    p.setBrush(AValid ? QColor(0x2E, 0xB8, 0x52) : QColor(0xE0, 0x3C, 0x31));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Valid draws a three-point tick; invalid draws two diagonals, (7,7)-(13,13) and
    // (13,7)-(7,13), which cross at the disc's centre.
    if (AValid) {
        QPainterPath check;
        check.moveTo(6, 10.5);
        check.lineTo(9, 13.5);
        check.lineTo(14.5, 7);
        p.drawPath(check);
    } else {
        p.drawLine(QPointF(7, 7), QPointF(13, 13));
        p.drawLine(QPointF(13, 7), QPointF(7, 13));
    }
}

}   // namespace

// Both picture sizes come from kMarkSize; ARatio is passed on unchanged and defaults to
// ScreenRatio() in the header.
QPixmap ValidityPicture(bool AValid, qreal ARatio)
{
    return DrawnPicture(
        kMarkSize, kMarkSize, [AValid](QPainter& p) { ValidityDraw(p, AValid); }, ARatio);
}

// A bold caption with no text yet: Retranslate writes its text, so it follows the interface
// language.
QLabel* TvUserEdigDlg::Caption(const char* AName)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(AName));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// An AMaxLength above 0 marks a number field, whose length is capped and whose text is
// right-aligned; the default 0 leaves a free-text field. Key presses go to eventFilter, where
// Enter becomes a deferred click, and each text change queues a check.
QLineEdit* TvUserEdigDlg::Edit(const char* AName, int AMaxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(AName));
    edit->setFixedHeight(21);
    if (AMaxLength > 0) {
        edit->setMaxLength(AMaxLength);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this] { PostValidate(); });
    return edit;
}

// Same wiring as Edit: key presses go to eventFilter, and each index change queues a check.
QComboBox* TvUserEdigDlg::Combo(const char* AName)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(AName));
    combo->setFixedHeight(21);
    combo->installEventFilter(this);
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { PostValidate(); });
    return combo;
}

// Clicks are switched off, so the person cannot toggle a mark; only Validation sets its value.
TgImgEnable* TvUserEdigDlg::Mark(const char* AName)
{
    auto* mark = new TgImgEnable(this);
    mark->setObjectName(QString::fromLatin1(AName));
    mark->SetImgFalse(ValidityPicture(false));
    mark->SetImgTrue(ValidityPicture(true));
    mark->SetClickEanbled(false);
    mark->setFixedSize(kMarkSize, kMarkSize);
    return mark;
}

// The order matters: TuneFields and LayOutFields use widgets that the Build steps create.
// FitFieldHeights runs after the texts and values are in, so size hints measure them. The final
// PostValidate sets the marks and OK for the loaded values.
TvUserEdigDlg::TvUserEdigDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vUserEdigDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(315, 583);
    BuildCaptions();
    BuildFields();
    BuildButtons();
    TuneFields();
    LayOutFields();

    // Whether a height or weight text is valid depends on its unit, so a unit change queues the
    // check again.
    connect(FComboBoxHeightUnit, &QComboBox::currentIndexChanged, this, [this] { EditHeightKeyHandlerAssign(); });
    connect(FComboBoxWeightUnit, &QComboBox::currentIndexChanged, this, [this] { EditWeightKeyHandlerAssign(); });

    FollowLanguage(this, [this] { Retranslate(); });
    LoadFromViewModel();
    FitFieldHeights();
    TabOrderArrange();
    PostValidate();
}

void TvUserEdigDlg::BuildCaptions()
{
    FLabelFirstName = Caption("LabelFirstName");
    FLabelLastName = Caption("LabelLastName");
    FLabelEmail = Caption("LabelEmail");
    FLabelPhone = Caption("LabelPhone");
    FLabelGender = Caption("LabelGender");
    FLabelBirth = Caption("LabelBirth");
    FLabelHeight = Caption("LabelHeight");
    FLabelWeight = Caption("LabelWeight");
    FLabelDiabeticType = Caption("LabelDiabeticType");
    FLabelDiabeticSince = Caption("LabelDiabeticSince");
    FLabelTarget = Caption("LabelTarget");
    FLabelDeviceList = Caption("LabelDeviceList");
}

// Phone, gender and diabetes type get no mark and are never validated. The date frames are created
// here, but their change hooks are set in LoadFromViewModel. The four number edits are capped at 4
// characters.
void TvUserEdigDlg::BuildFields()
{
    FEnableFirstName = Mark("EnableFirstName");
    FEditFirstName = Edit("EditFirstName");
    FEnableLastName = Mark("EnableLastName");
    FEditLastName = Edit("EditLastName");
    FEnableEmail = Mark("EnableEmail");
    FEditEmail = Edit("EditEmail");
    FeditPhonenumber = Edit("editPhonenumber");
    FComboBoxGender = Combo("ComboBoxGender");
    FEnableBirth = Mark("EnableBirth");
    FfrDateBirth = new TfrDate(this);
    FfrDateBirth->setObjectName(QStringLiteral("frDateBirth"));
    FEnableHeight = Mark("EnableHeight");
    FEditHeight = Edit("EditHeight", 4);
    FComboBoxHeightUnit = Combo("ComboBoxHeightUnit");
    FEnableWeight = Mark("EnableWeight");
    FEditWeight = Edit("EditWeight", 4);
    FComboBoxWeightUnit = Combo("ComboBoxWeightUnit");
    FComboBoxDiabesType = Combo("ComboBoxDiabesType");
    FEnableDiabeticSince = Mark("EnableDiabeticSince");
    FfrDateDiabeticSince = new TfrDate(this);
    FfrDateDiabeticSince->setObjectName(QStringLiteral("frDateDiabeticSince"));
    FEnableGlucose = Mark("EnableGlucose");
    FEditHypo = Edit("EditHypo", 4);
    FLabelDash = new QLabel(QStringLiteral("-"), this);
    FLabelDash->setObjectName(QStringLiteral("LabelDash"));
    FEditHyper = Edit("EditHyper", 4);
    FLabelGlucoseUnit = new QLabel(this);
    FLabelGlucoseUnit->setObjectName(QStringLiteral("LabelGlucoseUnit"));
    FfrDeviceList = new TfrDeviceList(this);
}

void TvUserEdigDlg::BuildButtons()
{
    // Enter is the dialog's own: it validates first.
    const TOkCancelRow buttons =
        OkCancelRowCreate(this, TEnterButton::None, Guarded([this] { ButtonOkClick(); }), "ButtonOk", "Button1");
    FButtonOk = buttons.Ok;
    // OK starts disabled; the queued check at the end of construction enables it once every mark
    // is valid.
    FButtonOk->setEnabled(false);
    FButton1 = buttons.Cancel;
    FButtonsRow = buttons.Layout;
}

// Widths, and the digit filters of the number fields, which follow the unit chosen.
void TvUserEdigDlg::TuneFields()
{
    // Height, weight and both target edits share a fixed width of 56 pixels.
    for (QLineEdit* e : {FEditHeight, FEditWeight, FEditHypo, FEditHyper})
        e->setFixedWidth(56);
    // The lambda reads the unit combo's current index each time it is called, so a unit change
    // needs no new filter.
    InstallKeyFilter(FEditHeight, [this] { return TvmUserEditDlg::HeightUnitIsInteger(FComboBoxHeightUnit->currentIndex()); });
    InstallKeyFilter(FEditWeight, [this] { return TvmUserEditDlg::WeightUnitIsInteger(FComboBoxWeightUnit->currentIndex()); });
    // The target edits ask the view model for their glucose unit rather than a combo on this
    // dialog.
    for (QLineEdit* e : {FEditHypo, FEditHyper})
        InstallKeyFilter(e, [this] { return Getvm()->GlucoseUnitIsInteger(); });
    for (QComboBox* c : {FComboBoxHeightUnit, FComboBoxWeightUnit})
        c->setFixedWidth(70);
}

// A column of fields, each its caption over its mark and controls.
void TvUserEdigDlg::LayOutFields()
{
    // Each field is its caption, a 1-pixel gap, a row, then a 5-pixel gap. An AStretchLast of true
    // lets the last control take the rest of the row; false adds a trailing stretch, so the
    // controls keep their sizes on the left. For example, the height row is its mark, the 56-pixel
    // edit and the 70-pixel combo, followed by stretch.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(14, 8, 14, 10);
    form->setSpacing(0);
    const auto field = [&](QLabel* ALabel, TgImgEnable* AMark, std::initializer_list<QWidget*> AControls, bool AStretchLast) {
        form->addWidget(ALabel);
        form->addSpacing(1);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        if (AMark)
            row->addWidget(AMark);
        else
            row->addSpacing(kMarkSize);
        for (QWidget* c : AControls)
            row->addWidget(c);
        if (!AStretchLast)
            row->addStretch(1);
        form->addLayout(row);
        form->addSpacing(5);
    };
    field(FLabelFirstName, FEnableFirstName, {FEditFirstName}, true);
    field(FLabelLastName, FEnableLastName, {FEditLastName}, true);
    field(FLabelEmail, FEnableEmail, {FEditEmail}, true);
    field(FLabelPhone, nullptr, {FeditPhonenumber}, true);
    field(FLabelGender, nullptr, {FComboBoxGender}, true);
    field(FLabelBirth, FEnableBirth, {FfrDateBirth}, false);
    field(FLabelHeight, FEnableHeight, {FEditHeight, FComboBoxHeightUnit}, false);
    field(FLabelWeight, FEnableWeight, {FEditWeight, FComboBoxWeightUnit}, false);
    field(FLabelDiabeticType, nullptr, {FComboBoxDiabesType}, true);
    field(FLabelDiabeticSince, FEnableDiabeticSince, {FfrDateDiabeticSince}, false);
    field(FLabelTarget, FEnableGlucose, {FEditHypo, FLabelDash, FEditHyper, FLabelGlucoseUnit}, false);
    field(FLabelDeviceList, nullptr, {FfrDeviceList}, false);
    // The stretch pushes the OK and Cancel row to the bottom of the dialog.
    form->addStretch(1);
    form->addLayout(FButtonsRow);
}

void TvUserEdigDlg::FitFieldHeights()
{
    // Fields of the designed 21 pixels, or of the height their font asks for where it is taller
    // (Noto Sans CJK would lose the bottoms of j, p and g); measured under the style sheet.
    ensurePolished();
    // findChildren searches recursively, so line edits inside the date frames are fitted too.
    // Combo boxes whose parent is a TfrDate keep the height that frame gave them.
    for (QWidget* field : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(field) || (qobject_cast<QComboBox*>(field) && !qobject_cast<TfrDate*>(field->parentWidget())))
            field->setFixedHeight(qMax(21, field->sizeHint().height()));
    // The designed size, taller where the fonts need it: the buttons must not cover the list.
    setFixedSize(size().expandedTo(layout()->minimumSize()));
}

void TvUserEdigDlg::Retranslate()
{
    setWindowTitle(vTr("User Infomation"));
    FLabelFirstName->setText(vTr("First name"));
    FLabelLastName->setText(vTr("Last name"));
    FLabelEmail->setText(vTr("e-mail"));
    FLabelPhone->setText(vTr("Phone"));
    FLabelGender->setText(vTr("Gender"));
    FLabelBirth->setText(vTr("Birthdate"));
    FLabelHeight->setText(vTr("Height"));
    FLabelWeight->setText(vTr("Weight"));
    FLabelDiabeticType->setText(vTr("Diabetic type"));
    FLabelDiabeticSince->setText(vTr("Diabetic since"));
    FLabelTarget->setText(vTr("Target blood glucose"));
    FLabelDeviceList->setText(vTr("Device list"));
    // The refill keeps the selected index. The blocker stops the clear and refill from emitting
    // currentIndexChanged, which would queue checks through Combo's connection and the unit
    // connections. On a combo that is still empty the kept index is -1, so it stays unselected.
    // The order of the texts gives each index its meaning for the unit and validity helpers.
    const auto items = [](QComboBox* ACombo, std::initializer_list<const char*> ATexts) {
        const int index = ACombo->currentIndex();
        const QSignalBlocker blocker(ACombo);
        ACombo->clear();
        for (const char* t : ATexts)
            ACombo->addItem(vTr(t));
        ACombo->setCurrentIndex(index);
    };
    items(FComboBoxGender, {"Female", "Male"});
    items(FComboBoxHeightUnit, {"cm", "ft"});
    items(FComboBoxWeightUnit, {"kg", "lb"});
    items(FComboBoxDiabesType, {"Insulin dependent", "Other"});
    FButtonOk->setText(vTr("Ok"));
    FButton1->setText(vTr("Cancel"));
    // The generic caption-based names come first; the explicit pairs below then set the name of
    // each listed control. Both target edits take the target caption.
    AccessibleNamesFromCaptions(this);
    const std::pair<QWidget*, QLabel*> named[] = {
        {FEditFirstName, FLabelFirstName}, {FEditLastName, FLabelLastName}, {FEditEmail, FLabelEmail},
        {FeditPhonenumber, FLabelPhone}, {FComboBoxGender, FLabelGender}, {FEditHeight, FLabelHeight},
        {FEditWeight, FLabelWeight}, {FComboBoxDiabesType, FLabelDiabeticType}, {FEditHypo, FLabelTarget},
        {FEditHyper, FLabelTarget}};
    for (const auto& [control, label] : named) {
        control->setAccessibleName(label->text());
        // As buddy, the caption's mnemonic moves focus to its control.
        label->setBuddy(control);
    }
    // The name goes on the list widget inside the frame, which is the one that takes focus.
    FfrDeviceList->DeviceList()->setAccessibleName(FLabelDeviceList->text());
}

void TvUserEdigDlg::LoadFromViewModel()
{
    TvmUserEditDlg* vm = Getvm();
    // The date format and change hooks are set even for a new user, so the empty date frames still
    // validate and queue checks.
    FfrDateBirth->SetDateFmt(vm->FmtSettings());
    FfrDateDiabeticSince->SetDateFmt(vm->FmtSettings());
    FfrDateBirth->SetOnChange([this] { PostValidate(); });
    FfrDateDiabeticSince->SetOnChange([this] { PostValidate(); });
    // With no user assigned, the fields stay empty and the glucose unit label stays blank.
    if (!vm->UserAssgiend())
        return;
    FEditFirstName->setText(vm->FirstName());
    FEditLastName->setText(vm->LastName());
    FEditEmail->setText(vm->Email());
    FComboBoxGender->setCurrentIndex(vm->Gender());
    // A date is set only when its stored string is non-empty, so a missing date stays blank
    // instead of showing a zero date.
    if (!vm->BirthDateStr().isEmpty())
        FfrDateBirth->SetDate(vm->BirthDate());
    // Stored as typed, perhaps under another language: shown with the separator typed here.
    FEditHeight->setText(WithSeparatorShown(vm->Height(), DecimalSeparatorShown()));
    FComboBoxHeightUnit->setCurrentIndex(vm->HeightUnit());
    FEditWeight->setText(WithSeparatorShown(vm->Weight(), DecimalSeparatorShown()));
    FComboBoxWeightUnit->setCurrentIndex(vm->WeightUnit());
    FeditPhonenumber->setText(vm->Phonenumber());
    FComboBoxDiabesType->setCurrentIndex(vm->DiabetesType());
    if (!vm->DiabeticSinceStr().isEmpty())
        FfrDateDiabeticSince->SetDate(vm->DiabeticSince());
    FEditHypo->setText(vm->Hypo());
    FEditHyper->setText(vm->Hyper());
    FLabelGlucoseUnit->setText(vm->GlucoseUnitStr());

    // The list is filled between BeginUpdate and EndUpdate, and edit mode is switched on only once
    // it is filled.
    FfrDeviceList->BeginUpdate();
    for (int i = 0; i < vm->DevicesCount(); ++i)
        FfrDeviceList->Add(vm->DeviceProductName(i), vm->DeviceSerialNo(i), vm->DeviceIsNew(i));
    FfrDeviceList->EndUpdate();
    FfrDeviceList->SetEditMode(true);
}

// The digit filter of a number field asks its unit at every key: a change of unit only needs the
// check again.
void TvUserEdigDlg::EditHeightKeyHandlerAssign() { PostValidate(); }
void TvUserEdigDlg::EditWeightKeyHandlerAssign() { PostValidate(); }

bool TvUserEdigDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only key presses are taken over; every other event goes to the base filter.
    if (AEvent->type() != QEvent::KeyPress)
        return TvDlg::eventFilter(AWatched, AEvent);
    auto* key = static_cast<QKeyEvent*>(AEvent);
    // Any key queues a check, not only keys that change text; Enter also asks for the click.
    PostValidate(IsEnter(key));
    // Enter presses OK once the check has run; it never reaches a button directly.
    return IsEnter(key);
}

// Handles Enter when it reaches the dialog itself, for example from a date frame or the device
// list. It takes the same deferred path and is not passed on to TvDlg's handler.
void TvUserEdigDlg::keyPressEvent(QKeyEvent* AEvent)
{
    if (IsEnter(AEvent)) {
        PostValidate(true);
        AEvent->accept();
        return;
    }
    TvDlg::keyPressEvent(AEvent);
}

void TvUserEdigDlg::PostValidate(bool AClick)
{
    // A click request sticks until the queued pass runs, even if later requests ask for no click.
    FClickPosted = FClickPosted || AClick;
    // Requests made before the queued call runs merge into one check. For example, the textChanged
    // and the key press of a single keystroke give one WmValidate.
    if (FValidatePosted)
        return;
    FValidatePosted = true;
    QMetaObject::invokeMethod(this, [this] {
        // The flags are cleared before WmValidate runs, so a request raised during it queues a new
        // pass instead of being lost.
        FValidatePosted = false;
        const bool click = FClickPosted;
        FClickPosted = false;
        WmValidate(click);
    }, Qt::QueuedConnection);
}

// The click happens only if the check left OK enabled; an Enter on invalid input just updates the
// marks.
void TvUserEdigDlg::WmValidate(bool AClick)
{
    Validation();
    if (AClick && FButtonOk->isEnabled())
        FButtonOk->click();
}

bool TvUserEdigDlg::Validation()
{
    const TvmUserEditDlg* vm = Getvm();
    FEnableFirstName->SetValue(!FEditFirstName->text().isEmpty());
    FEnableLastName->SetValue(!FEditLastName->text().isEmpty());
    // E-mail is optional: an empty field counts as valid, while both names must be non-empty.
    FEnableEmail->SetValue(FEditEmail->text().isEmpty() || EmailIsValid(FEditEmail->text()));
    // A date the month does not have is not valid: it could not be stored.
    FEnableBirth->SetValue(FfrDateBirth->Validate());
    FEnableDiabeticSince->SetValue(FfrDateDiabeticSince->Validate());
    // The single glucose mark needs both the low and the high target to pass the view model's
    // check.
    FEnableGlucose->SetValue(vm->TargetIsValid(FEditHypo->text()) && vm->TargetIsValid(FEditHyper->text()));
    FEnableHeight->SetValue(TvmUserEditDlg::HeightIsValid(FEditHeight->text(), FComboBoxHeightUnit->currentIndex()));
    FEnableWeight->SetValue(TvmUserEditDlg::WeightIsValid(FEditWeight->text(), FComboBoxWeightUnit->currentIndex()));
    // Every mark is set above before they are combined, so each one shows its own state even after
    // the first failure.
    bool valid = true;
    for (const TgImgEnable* mark : {FEnableFirstName, FEnableLastName, FEnableEmail, FEnableBirth, FEnableDiabeticSince,
                                    FEnableGlucose, FEnableHeight, FEnableWeight})
        valid = valid && mark->Value();
    FButtonOk->setEnabled(valid);
    return valid;
}

TUserEditValues TvUserEdigDlg::Values() const
{
    TUserEditValues v;
    v.FirstName = FEditFirstName->text();
    v.LastName = FEditLastName->text();
    v.Email = FEditEmail->text();
    v.Phonenumber = FeditPhonenumber->text();
    v.Gender = FComboBoxGender->currentIndex();
    // A date is copied only when TryGetDate succeeds; otherwise that field keeps TUserEditValues'
    // default. The reused variable cannot leak the birth date, because the second copy is also
    // guarded.
    TDateTime date = 0;
    if (FfrDateBirth->TryGetDate(date))
        v.BirthDate = date;
    // Height and weight are passed as typed, with the separator shown, together with the unit's
    // combo index.
    v.Height = FEditHeight->text();
    v.HeightUnit = FComboBoxHeightUnit->currentIndex();
    v.Weight = FEditWeight->text();
    v.WeightUnit = FComboBoxWeightUnit->currentIndex();
    v.DiabetesType = FComboBoxDiabesType->currentIndex();
    if (FfrDateDiabeticSince->TryGetDate(date))
        v.DiabeticSince = date;
    v.Hypo = FEditHypo->text();
    v.Hyper = FEditHyper->text();
    // Serial numbers are taken in the list's order.
    for (int i = 0; i < FfrDeviceList->Count(); ++i)
        v.SerialNos.push_back(FfrDeviceList->SerialNo(i));
    return v;
}

void TvUserEdigDlg::ButtonOkClick()
{
    // The check runs again because the fields may have changed after the last queued pass set OK.
    if (!Validation())
        return;
    try {
        Getvm()->Update(Values());
    } catch (const std::exception& e) {
        // Nothing was changed: the person keeps the dialog and what was typed, and learns why, in
        // the interface language where the reason is one of the program's own texts.
        const auto* own = dynamic_cast<const Exception*>(&e);
        // Messages of the program's own Exception type are translated through i18n's localizer
        // when i18n exists and kept untranslated otherwise. Any other std::exception shows its
        // what() text, read as UTF-8.
        const QString reason = own ? own->Message([](const QString& AText) { return i18n ? i18n->Localizer().Translate(AText) : AText; })
                                   : QString::fromUtf8(e.what());
        QMessageBox::warning(this, windowTitle(), vTr("The user could not be saved.") + QStringLiteral("\n\n") + reason);
        return;
    }
    // The dialog closes with mrOk only after Update returned without throwing.
    done(mrOk);
}

void TvUserEdigDlg::FormShow()
{
    // Focus is set only when a control was chosen, for example the low target when the dialog
    // opens through EditTargetGlucose.
    if (FFocusControl)
        FFocusControl->setFocus(Qt::OtherFocusReason);
}

// The dialog lives on the stack with vMain as owner, so it is freed when Open returns. The result
// is true only when it closed with mrOk.
bool TvUserEdigDlg::Open(bool AFocusTarget)
{
    TvUserEdigDlg dialog(vMain);
    if (AFocusTarget)
        dialog.SetFocusControl(dialog.FEditHypo);
    CenterOn(&dialog, vMain);
    return dialog.ShowModal() == mrOk;
}

// Both openers differ only in focus: whether a user is created or edited depends on what the view
// model has assigned.
bool TvUserEdigDlg::CreateNewUser() { return Open(false); }
bool TvUserEdigDlg::EditTargetGlucose() { return Open(true); }
