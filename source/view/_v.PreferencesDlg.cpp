/*
 * Builds, fills and checks the Preferences dialog: four tabs hold the glucose targets and unit,
 * the date format and language, the lockout password and the chart layout. LoadOptions copies the
 * view model's values into the controls before ConnectSignals wires them up, so filling the
 * controls calls no handler except those it calls itself. Target values are kept as mg/dL integers
 * while their text is untouched, so switching units back and forth restores the same text with no
 * rounding drift. A language picked here shows at once and is put back unless the dialog ends with
 * OK. OK gathers everything into one TPreferencesInput for the view model's Store.
 */
#include "view/_v.PreferencesDlg.h"

#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "model/m.Measurements.Glucose.Common.h"
#include "model/m.i18n.Common.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.Images.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.PreferencesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the stored date-format number, which LoadOptions clamps to 0..2 to match these three
// entries; DateFmtUpdate swaps the slashes for the culture's separator.
const char* const kDateFormats[] = {"yyyy/mm/dd", "mm/dd/yyyy", "dd/mm/yyyy"};

// A language's flag from the program's images; the English one for a language without its own.
QPixmap FlagPicture(int ALCID)
{
    // The file looked up is the resource ":/images/Flag<LCID>.png", so an LCID without such a file
    // falls back to the Flag1033 picture.
    const QString name = QStringLiteral("Flag%1").arg(ALCID);
    return ImagePixmap(QFile::exists(QStringLiteral(":/images/%1.png").arg(name)) ? name : QStringLiteral("Flag1033"));
}

QString CultureName(int ALCID)
{
    // Any LCID not listed here, 1033 among them, is shown as "English".
    switch (ALCID) {
    case 1042: return QString::fromUtf8("한국어");
    case 2052: return QString::fromUtf8("中文(简体)");
    case 1035: return QStringLiteral("suomi");
    case 1053: return QStringLiteral("svenska");
    case 1040: return QStringLiteral("italiano");
    default: return QStringLiteral("English");
    }
}

// A small drawing of the chart page: one chart, or charts on tabs.
void LayoutDraw(QPainter& p, bool ATabs)
{
    // The picture is 120 by 80; the border is drawn at half-pixel offsets so its one-pixel pen
    // lands on whole pixels.
    p.fillRect(QRectF(0, 0, 120, 80), Qt::white);
    p.setPen(QColor(0x9A, 0xA4, 0xB0));
    p.drawRect(QRectF(0.5, 0.5, 119, 79));
    QRectF area(8, 10, 104, 62);
    // The three tabs are 28 wide at x 8, 38 and 68, spanning y 6 to 16, so the chart area starts
    // at y 16 (height 56) to sit just under them.
    if (ATabs) {
        p.setBrush(QColor(0xE4, 0xE9, 0xF0));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(8 + i * 30, 6, 28, 10));
        area = QRectF(8, 16, 104, 56);
    }
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    p.setPen(QPen(QColor(0x2E, 0x7D, 0xD2), 2));
    const qreal x = area.left(), w = area.width(), y = area.top(), h = area.height();
    // Points are fractions of the area, so the same line shape fits both the 62- and the
    // 56-pixel-high area.
    const QPointF line[] = {{x + 4, y + h * 0.7}, {x + w * 0.25, y + h * 0.35}, {x + w * 0.45, y + h * 0.6},
                            {x + w * 0.7, y + h * 0.25}, {x + w - 4, y + h * 0.5}};
    p.drawPolyline(line, 5);
}

// The default ratio is read from the screen at each call, not once.
QPixmap LayoutPicture(bool ATabs, qreal ARatio = ScreenRatio())
{
    return DrawnPicture(
        120, 80, [ATabs](QPainter& p) { LayoutDraw(p, ATabs); }, ARatio);
}

QLabel* Label(QWidget* AParent, const char* AName)
{
    auto* label = new QLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

// Hidden from the start; only Validate shows it, when its check fails.
QLabel* ErrorLabel(QWidget* AParent, const char* AName)
{
    QLabel* label = Label(AParent, AName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setVisible(false);
    return label;
}

QLineEdit* Edit(QWidget* AParent, const char* AName)
{
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    return edit;
}

class TClickableLabel : public QLabel
{
public:
    TClickableLabel(QWidget* AParent, std::function<void()> AOnClick) : QLabel(AParent), FOnClick(std::move(AOnClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The base handler runs first, then the callback; each release the label receives calls it.
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        QLabel::mouseReleaseEvent(AEvent);
        FOnClick();
    }

private:
    std::function<void()> FOnClick;
};

} // namespace

// Static and replaceable; ButtonOkClick calls it only when it is set, so an empty function makes a
// failed Store silent.
std::function<void(QWidget*, const QString&)> TvPreferencesDlg::ShowError = [](QWidget* AParent, const QString& AText) {
    QMessageBox::critical(AParent, vTr("Preferences"), AText);
};

TvPreferencesDlg::TvPreferencesDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vPreferencesDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The tab pages must exist before the Build*Tab calls use them as parents, and BuildButtons
    // must come before Retranslate, which sets FButtonOk's text.
    BuildPages();
    BuildGlucoseTab();
    BuildLocalizationTab();
    BuildAccountTab();
    BuildGraphTab();
    BuildButtons();
    FollowLanguage(this, [this] { Retranslate(); });
    // Loading comes before ConnectSignals, so the toggled and textChanged handlers do not fire
    // while the controls are filled.
    LoadOptions();
    ConnectSignals();
}

void TvPreferencesDlg::BuildPages()
{
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    // Without scroll buttons the tabs' whole width counts in the form's size.
    FPageControl->setUsesScrollButtons(false);
    FTabGlucose = new QWidget;
    FTabGlucose->setObjectName(QStringLiteral("TabSheetGlucose"));
    FTabLocalization = new QWidget;
    FTabLocalization->setObjectName(QStringLiteral("TabSheetLocalization"));
    FTabAccount = new QWidget;
    FTabAccount->setObjectName(QStringLiteral("TabSheetAccount"));
    FTabGraph = new QWidget;
    FTabGraph->setObjectName(QStringLiteral("TabSheetGraph"));
    // Tabs start with no text; Retranslate names them by index 0 to 3, so this order must match
    // its order.
    FPageControl->addTab(FTabGlucose, QString());
    FPageControl->addTab(FTabLocalization, QString());
    FPageControl->addTab(FTabAccount, QString());
    FPageControl->addTab(FTabGraph, QString());
}

void TvPreferencesDlg::BuildGlucoseTab()
{
    FLabel5 = Label(FTabGlucose, "Label5");
    FEditHypo = Edit(FTabGlucose, "EditHypo");
    FLabel6 = Label(FTabGlucose, "Label6");
    FEditHyper = Edit(FTabGlucose, "EditHyper");
    for (QLineEdit* e : {FEditHypo, FEditHyper}) {
        e->setAlignment(Qt::AlignRight);
        // Four characters, as in "5.55" or "180", the lengths of a target in either unit.
        e->setMaxLength(4);
        e->setFixedWidth(80);
        // Digits, and with mmol/L one separator of the culture chosen here, which the texts are read with.
        InstallKeyFilter(e, [this] { return FShownUnit == TGlucoseUnit::guMgdL; }, [this] { return CultureSeparator(); });
    }
    FLabelGlucoseUnit = Label(FTabGlucose, "LabelGlucoseUnit");
    FComboBoxGlucoseUnit = new QComboBox(FTabGlucose);
    FComboBoxGlucoseUnit->setObjectName(QStringLiteral("ComboBoxGlucoseUnit"));
    FComboBoxGlucoseUnit->addItems({QStringLiteral("mg/dL"), QStringLiteral("mmol/L")});
    FComboBoxGlucoseUnit->setFixedWidth(120);
    FLabelTargetGlucoseInvaild = ErrorLabel(FTabGlucose, "LabelTargetGlucoseInvaild");
    auto* glucose = new QGridLayout(FTabGlucose);
    glucose->addWidget(FLabel5, 0, 0);
    glucose->addWidget(FEditHypo, 0, 1);
    glucose->addWidget(FLabel6, 1, 0);
    glucose->addWidget(FEditHyper, 1, 1);
    glucose->addWidget(FLabelGlucoseUnit, 2, 0);
    glucose->addWidget(FComboBoxGlucoseUnit, 2, 1);
    glucose->addWidget(FLabelTargetGlucoseInvaild, 3, 0, 1, 3);
    // The empty third column takes the spare width, keeping the fields at their fixed widths; row
    // 4 takes the spare height, keeping the rows at the top.
    glucose->setColumnStretch(2, 1);
    glucose->setRowStretch(4, 1);
    // Each field is announced by the caption beside it.
    FLabel5->setBuddy(FEditHypo);
    FLabel6->setBuddy(FEditHyper);
    FLabelGlucoseUnit->setBuddy(FComboBoxGlucoseUnit);
}

void TvPreferencesDlg::BuildLocalizationTab()
{
    FLabel8 = Label(FTabLocalization, "Label8");
    FComboBoxDateFmt = new QComboBox(FTabLocalization);
    FComboBoxDateFmt->setObjectName(QStringLiteral("ComboBoxDateFmt"));
    // Three empty items, one per kDateFormats entry; DateFmtUpdate fills their text.
    for (int i = 0; i < 3; ++i)
        FComboBoxDateFmt->addItem(QString());
    FLabel10 = Label(FTabLocalization, "Label10");
    FCultureBox = new QComboBox(FTabLocalization);
    FCultureBox->setObjectName(QStringLiteral("CultureBox"));
    FCultureBox->setIconSize(QSize(24, 16));
    for (const QString& culture : TLocalizer::Cultures()) {
        const int lcid = TLocalizer::LCIDOfCulture(culture);
        // The LCID is the item's data; CultureLCID reads it back and LoadOptions finds the current
        // language by it.
        FCultureBox->addItem(QIcon(FlagPicture(lcid)), CultureName(lcid), lcid);
    }
    auto* localization = new QGridLayout(FTabLocalization);
    localization->addWidget(FLabel8, 0, 0);
    localization->addWidget(FComboBoxDateFmt, 0, 1);
    localization->addWidget(FLabel10, 1, 0);
    localization->addWidget(FCultureBox, 1, 1);
    localization->setColumnStretch(1, 1);
    localization->setRowStretch(2, 1);
    FLabel8->setBuddy(FComboBoxDateFmt);
    FLabel10->setBuddy(FCultureBox);
}

void TvPreferencesDlg::BuildAccountTab()
{
    FLabel7 = Label(FTabAccount, "Label7");
    FCheckBoxPass = new QCheckBox(FTabAccount);
    FCheckBoxPass->setObjectName(QStringLiteral("CheckBoxPass"));
    FLabel11 = Label(FTabAccount, "Label11");
    FEditPw = Edit(FTabAccount, "EditPw");
    FLabel12 = Label(FTabAccount, "Label12");
    FEditPwRe = Edit(FTabAccount, "EditPwRe");
    for (QLineEdit* e : {FEditPw, FEditPwRe}) {
        e->setEchoMode(QLineEdit::Password);
        // Disabled until CheckBoxPassClick finds the lockout box checked.
        e->setEnabled(false);
    }
    FLabelPwNotValid = ErrorLabel(FTabAccount, "LabelPwNotValid");
    auto* account = new QGridLayout(FTabAccount);
    account->addWidget(FLabel7, 0, 0);
    account->addWidget(FCheckBoxPass, 0, 1);
    account->addWidget(FLabel11, 1, 0);
    account->addWidget(FEditPw, 1, 1);
    account->addWidget(FLabel12, 2, 0);
    account->addWidget(FEditPwRe, 2, 1);
    account->addWidget(FLabelPwNotValid, 3, 0, 1, 2);
    account->setColumnStretch(1, 1);
    account->setRowStretch(4, 1);
    FLabel11->setBuddy(FEditPw);
    FLabel12->setBuddy(FEditPwRe);
}

void TvPreferencesDlg::BuildGraphTab()
{
    FLabel1 = Label(FTabGraph, "Label1");
    FRadioButtonSingleView = new QRadioButton(FTabGraph);
    FRadioButtonSingleView->setObjectName(QStringLiteral("RadioButtonSingleView"));
    FRadioButtonTabView = new QRadioButton(FTabGraph);
    FRadioButtonTabView->setObjectName(QStringLiteral("RadioButtonTabView"));
    FImageSingleView = new TClickableLabel(FTabGraph, [this] { FRadioButtonSingleView->setChecked(true); });
    FImageSingleView->setObjectName(QStringLiteral("ImageSingleView"));
    FImageSingleView->setPixmap(LayoutPicture(false));
    FImageTabView = new TClickableLabel(FTabGraph, [this] { FRadioButtonTabView->setChecked(true); });
    FImageTabView->setObjectName(QStringLiteral("ImageTabView"));
    FImageTabView->setPixmap(LayoutPicture(true));
    FLabel2 = Label(FTabGraph, "Label2");
    FCheckBoxChartXAutoRange = new QCheckBox(FTabGraph);
    FCheckBoxChartXAutoRange->setObjectName(QStringLiteral("CheckBoxChartXAutoRange"));
    auto* graph = new QGridLayout(FTabGraph);
    graph->addWidget(FLabel1, 0, 0, Qt::AlignTop);
    auto* single = new QVBoxLayout;
    single->addWidget(FImageSingleView);
    single->addWidget(FRadioButtonSingleView, 0, Qt::AlignHCenter);
    auto* tabs = new QVBoxLayout;
    tabs->addWidget(FImageTabView);
    tabs->addWidget(FRadioButtonTabView, 0, Qt::AlignHCenter);
    auto* pictures = new QHBoxLayout;
    pictures->addLayout(single);
    pictures->addLayout(tabs);
    pictures->addStretch(1);
    graph->addLayout(pictures, 0, 1);
    graph->addWidget(FLabel2, 1, 0);
    graph->addWidget(FCheckBoxChartXAutoRange, 1, 1);
    graph->setColumnStretch(1, 1);
    graph->setRowStretch(2, 1);
}

void TvPreferencesDlg::BuildButtons()
{
    const TOkCancelRow buttons =
        OkCancelRowCreate(this, TEnterButton::Focused, Guarded([this] { ButtonOkClick(); }), "ButtonOk", "Button1");
    FButtonOk = buttons.Ok;
    // Stays disabled until Validate finds every entry valid.
    FButtonOk->setEnabled(false);
    FButton1 = buttons.Cancel;
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->addWidget(FPageControl, 1);
    form->addLayout(buttons.Layout);
}

// Opening, in the dialog's order.
void TvPreferencesDlg::LoadOptions()
{
    TvmPreferencesDlg* vm = Getvm();
    FCanCloseQuery = false;
    FPageControl->setCurrentWidget(FTabGlucose);
    // Any unit other than mmol/L is shown as mg/dL.
    FShownUnit = vm->GlucoseUnit() == TGlucoseUnit::guMmolL ? TGlucoseUnit::guMmolL : TGlucoseUnit::guMgdL;
    FComboBoxGlucoseUnit->setCurrentIndex(TGlucoseUnitHelper::ToInteger(FShownUnit));
    FEditHypo->setText(vm->HypoStr());
    FEditHyper->setText(vm->HyperStr());
    // The stored mg/dL values behind the texts just set; Untouched compares them with the texts
    // from now on.
    FHypoMgdL = vm->Option().Hypo();
    FHyperMgdL = vm->Option().Hyper();
    // An out-of-range stored format falls back to the nearest of the three entries.
    FComboBoxDateFmt->setCurrentIndex(qBound(0, vm->DateFmt(), 2));
    FCheckBoxPass->setChecked(vm->PasswordUse());
    // Called directly because the toggled connection does not exist yet; it enables the password
    // fields when the lockout is on.
    CheckBoxPassClick();
    FEditPw->setText(vm->Password());
    FEditPwRe->setText(vm->Password());
    // The view model's format is what the target texts were written with; LocaleUIUpdate replaces
    // its decimal separator with the chosen culture's.
    FOldFmt = vm->FmtSettings();
    FCheckBoxChartXAutoRange->setChecked(vm->XAxisAutorange());
    (vm->ChartLayout() == TChartLayout::clTab ? FRadioButtonTabView : FRadioButtonSingleView)->setChecked(true);
    // The language the program shows now wins over the stored one; an LCID missing from the box
    // selects its first item.
    const int lcid = i18n ? TLocalizer::LCIDOfCulture(i18n->Localizer().Culture()) : vm->Language();
    FCultureBox->setCurrentIndex(qMax(0, FCultureBox->findData(lcid)));
    DateFmtUpdate();
    Validate();
    // Last, because it may force mmol/L and convert the texts, which needs the unit, the targets
    // and FOldFmt all set above.
    LocaleUIUpdate();
}

void TvPreferencesDlg::ConnectSignals()
{
    // activated fires only for the person's choice, so LocaleUIUpdate can set the index itself
    // without re-entering this handler.
    connect(FComboBoxGlucoseUnit, &QComboBox::activated, this, [this] { GlucoseUnitChange(); });
    connect(FCultureBox, &QComboBox::activated, this, [this] { CultureBoxSelect(); });
    // The state, not the click: Space and a screen reader's Toggle change it without a click.
    connect(FCheckBoxPass, &QCheckBox::toggled, this, [this] { CheckBoxPassClick(); });
    // The auto-range choice goes to the view model at once rather than on OK; if that throws, the
    // box is set back to the view model's value with its signals blocked so this handler does not
    // run again.
    connect(FCheckBoxChartXAutoRange, &QCheckBox::toggled, this,
        Guarded([this](bool AChecked) { Getvm()->SetXAxisAutorange(AChecked); },
            [this] {
                const QSignalBlocker quiet(FCheckBoxChartXAutoRange);
                FCheckBoxChartXAutoRange->setChecked(Getvm()->XAxisAutorange());
            }));
    // The filter lets Enter in these fields confirm the dialog; see eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{FEditHypo, FEditHyper, FComboBoxGlucoseUnit, FCultureBox})
        w->installEventFilter(this);
    // OK follows every change, or an entry put right could not be confirmed; the page stays.
    for (QLineEdit* e : {FEditHypo, FEditHyper, FEditPw, FEditPwRe})
        connect(e, &QLineEdit::textChanged, this, [this] { Validate(false); });
    // Connected after the CheckBoxPassClick connection, so the fields are cleared or enabled
    // before the check runs.
    connect(FCheckBoxPass, &QCheckBox::toggled, this, [this] { Validate(false); });
}

void TvPreferencesDlg::Retranslate()
{
    setWindowTitle(vTr("Preferences"));
    FPageControl->setTabText(0, vTr("Glucose"));
    FPageControl->setTabText(1, vTr("Localization"));
    FPageControl->setTabText(2, vTr("Account"));
    FPageControl->setTabText(3, vTr("Graph"));
    FButtonOk->setText(vTr("Ok"));
    FButton1->setText(vTr("Cancel"));
    FLabel5->setText(vTr("Hypo:"));
    FLabel6->setText(vTr("Hyper:"));
    FLabelGlucoseUnit->setText(vTr("Unit:"));
    FLabelTargetGlucoseInvaild->setText(vTr("Invalid value"));
    FLabel8->setText(vTr("Date format:"));
    FLabel10->setText(vTr("Language :"));
    FLabel7->setText(vTr("Option:"));
    FCheckBoxPass->setText(vTr("Application lockout"));
    FLabel11->setText(vTr("Password:"));
    FLabel12->setText(vTr("Re-enter password:"));
    FLabelPwNotValid->setText(vTr("Invalid password"));
    FLabel1->setText(vTr("Layout:"));
    FLabel2->setText(vTr("Y-Axis:"));
    FCheckBoxChartXAutoRange->setText(vTr("Auto Range"));
    FRadioButtonSingleView->setToolTip(vTr("Single"));
    FRadioButtonTabView->setToolTip(vTr("Tab"));
    // The date items are translated too, so they are rebuilt in the new language.
    DateFmtUpdate();
    AccessibleNamesFromCaptions(this);
    // A longer translation widens the form rather than being cut; measured under the style.
    ensurePolished();
    // The form never gets smaller than 369 by 283.
    setFixedSize(layout()->totalSizeHint().expandedTo(QSize(369, 283)));
}

int TvPreferencesDlg::CultureLCID() const
{
    // An empty box (index -1) counts as LCID 1033.
    return FCultureBox->currentIndex() >= 0 ? FCultureBox->currentData().toInt() : 1033;
}

// The separator of the culture chosen in the box, which may differ from the stored one until OK.
QChar TvPreferencesDlg::CultureSeparator() const { return TFormatSettings::Create(CultureLCID()).DecimalSeparator; }

void TvPreferencesDlg::GlucoseUnitChange()
{
    const bool mmol = TGlucoseUnitHelper::IsMmolL(FComboBoxGlucoseUnit->currentIndex());
    const TGlucoseUnit unit = mmol ? TGlucoseUnit::guMmolL : TGlucoseUnit::guMgdL;
    // Only a real change converts: texts already in the unit would be read as the other one.
    if (unit == FShownUnit)
        return;
    // Read before FShownUnit changes, because TargetText renders in the shown unit: with 70 stored
    // and "70" shown in mg/dL the value survives; any edit of the text drops it.
    FHypoMgdL = Untouched(FEditHypo, FHypoMgdL);
    FHyperMgdL = Untouched(FEditHyper, FHyperMgdL);
    FShownUnit = unit;   // the key filter and the validation follow it
    // Example: untouched 70 mg/dL becomes the mmol/L text of 70; switching back finds that exact
    // text, keeps 70 and shows "70" again.
    TargetUnitChange(FEditHypo, FHypoMgdL);
    TargetUnitChange(FEditHyper, FHyperMgdL);
    Validate(false);
}

TvPreferencesDlg::~TvPreferencesDlg()
{
    // Ending without an OK result, for example when Run deletes a dialog that was cancelled, also
    // restores the stored language.
    if (result() != mrOk)
        StoredCultureRestore();
}

void TvPreferencesDlg::done(int AResult)
{
    // Cancel, Esc and the close box leave every window in the stored language again.
    if (AResult != mrOk)
        StoredCultureRestore();
    TvDlg::done(AResult);
}

void TvPreferencesDlg::StoredCultureRestore()
{
    // Without both globals nothing is restored.
    if (i18n && DB)
        i18n->Localizer().SetCultureByLCID(TI18nCodeHelper::ToLCID(TI18nCodeHelper::Create(DB->Option().Language())));
}

QString TvPreferencesDlg::TargetText(int AMgdL) const
{
    // mmol/L texts use the separator of the culture chosen here, as the key filter and the
    // validation do.
    return FShownUnit == TGlucoseUnit::guMmolL ? TmgdL::ToMmolL(AMgdL, CultureSeparator()) : TmgdL::Value(AMgdL);
}

std::optional<int> TvPreferencesDlg::Untouched(const QLineEdit* AEdit, const std::optional<int>& AMgdL) const
{
    // The stored value counts only while the field shows exactly its rendering; any other text, or
    // no stored value, gives nullopt.
    return AMgdL && AEdit->text() == TargetText(*AMgdL) ? AMgdL : std::nullopt;
}

void TvPreferencesDlg::TargetUnitChange(QLineEdit* AEdit, std::optional<int>& AMgdL)
{
    // Untouched: re-rendered in the new unit from the mg/dL value, with no conversion of text.
    if (AMgdL) {
        AEdit->setText(TargetText(*AMgdL));
        return;
    }
    // Typed: converted once, and from then on kept as the mg/dL value it became.
    const QString typed = AEdit->text().trimmed();
    AEdit->setText(ConvertTargetOnUnitChange(AEdit->text(), FShownUnit, CultureSeparator(),
                                             Getvm()->FmtSettings().DecimalSeparator));
    bool ok = false;
    // FShownUnit is already the new unit: going to mg/dL the converted text is the integer; going
    // to mmol/L the typed text was mg/dL. Example: "100" typed in mg/dL keeps 100 if the new text
    // equals the mmol/L rendering of 100.
    const int mgdl = (FShownUnit == TGlucoseUnit::guMgdL ? AEdit->text() : typed).toInt(&ok);
    if (ok && AEdit->text() == TargetText(mgdl))
        AMgdL = mgdl;
}

void TvPreferencesDlg::CultureBoxSelect()
{
    // Every open window, this one included, shows the chosen language at once; the formats and
    // the stored setting follow only on OK.
    if (i18n)
        i18n->Localizer().SetCultureByLCID(CultureLCID());
    DateFmtUpdate();
    LocaleUIUpdate();
}

void TvPreferencesDlg::DateFmtUpdate()
{
    // Built afresh from the table, so the items always show the chosen culture's separator.
    const QChar separator = TFormatSettings::Create(CultureLCID()).DateSeparator;
    // Bounded by both the item count and the table's three entries. Example: "dd/mm/yyyy" with a
    // '.' separator shows "dd.mm.yyyy".
    for (int i = 0; i < FComboBoxDateFmt->count() && i < 3; ++i) {
        QString item = vTr(kDateFormats[i]);
        FComboBoxDateFmt->setItemText(i, item.replace(QLatin1Char('/'), separator));
    }
}

void TvPreferencesDlg::LocaleUIUpdate()
{
    const int lcid = CultureLCID();
    const TFormatSettings culture = TFormatSettings::Create(lcid);
    // A culture that forces mmol/L locks the unit box; GlucoseUnitChange then converts the
    // targets, and it returns at once when mmol/L is already shown.
    const bool forced = CultureForcesMmolL(lcid);
    FComboBoxGlucoseUnit->setEnabled(!forced);
    if (forced) {
        FComboBoxGlucoseUnit->setCurrentIndex(TGlucoseUnitHelper::ToInteger(TGlucoseUnit::guMmolL));
        GlucoseUnitChange();
    }
    for (QLineEdit* e : {FEditHypo, FEditHyper}) {
        QString text = e->text();
        // Example: "5.5" written with '.' becomes "5,5" for a culture using ','; FOldFmt then
        // holds the new culture, so the next change replaces the right character.
        e->setText(text.replace(FOldFmt.DecimalSeparator, culture.DecimalSeparator));
    }
    FOldFmt = culture;
    Validate(false);
}

void TvPreferencesDlg::CheckBoxPassClick()
{
    const bool on = FCheckBoxPass->isChecked();
    FEditPw->setEnabled(on);
    FEditPwRe->setEnabled(on);
    // Turning the lockout off empties both fields, so OK then stores an empty password.
    if (!on) {
        FEditPw->clear();
        FEditPwRe->clear();
    }
}

bool TvPreferencesDlg::Validate(bool AShowPage)
{
    // With the lockout on, both fields must be non-empty and equal; with it off the fields are
    // ignored.
    const bool passwordValid = !FCheckBoxPass->isChecked()
        || (!FEditPw->text().isEmpty() && !FEditPwRe->text().isEmpty() && FEditPw->text() == FEditPwRe->text());
    FLabelPwNotValid->setVisible(!passwordValid);
    const QChar separator = CultureSeparator();
    const bool targetsValid = TargetGlucoseTextValid(FEditHyper->text(), FShownUnit, separator)
        && TargetGlucoseTextValid(FEditHypo->text(), FShownUnit, separator);
    FLabelTargetGlucoseInvaild->setVisible(!targetsValid);
    FButtonOk->setEnabled(passwordValid && targetsValid);
    // Checking as the person types never changes the page.
    if (!AShowPage)
        return FButtonOk->isEnabled();
    // A password error brings the Account page forward.
    if (!passwordValid && FPageControl->currentWidget() != FTabAccount)
        FPageControl->setCurrentWidget(FTabAccount);
    else if (!targetsValid && FPageControl->currentWidget() != FTabAccount)
        FPageControl->setCurrentWidget(FTabGlucose);
    return FButtonOk->isEnabled();
}

bool TvPreferencesDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Enter confirms only when Validate passes; otherwise the key is not consumed and goes on
        // to the base filter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Validate()) {
            FButtonOk->click();
            return true;
        }
    }
    return TvDlg::eventFilter(AWatched, AEvent);
}

void TvPreferencesDlg::ButtonOkClick()
{
    // FCanCloseQuery is true only while OK is being handled; both a failed Store and a successful
    // done set it back to false.
    FCanCloseQuery = true;
    // Checked again, since OK can be clicked by the Enter key or a screen reader as well.
    if (!Validate())
        return;
    TPreferencesInput input;
    input.Lcid = CultureLCID();
    input.DateFmt = FComboBoxDateFmt->currentIndex();
    input.GlucoseUnit = FShownUnit;
    // What the person did not type is stored as the value it shows, not re-read from its text.
    if (const std::optional<int> hypo = Untouched(FEditHypo, FHypoMgdL))
        input.HypoMgdL = *hypo;
    else
        input.HypoStr = FEditHypo->text();
    if (const std::optional<int> hyper = Untouched(FEditHyper, FHyperMgdL))
        input.HyperMgdL = *hyper;
    else
        input.HyperStr = FEditHyper->text();
    // The checkbox state is stored as it stands; the password text is empty when the lockout is
    // off, since CheckBoxPassClick cleared it.
    input.PasswordUse = FCheckBoxPass->isChecked();
    input.Password = FEditPw->text();
    // Auto-range is absent here because it was stored when toggled.
    input.ChartLayout = FRadioButtonSingleView->isChecked() ? TChartLayout::clSingle : TChartLayout::clTab;
    try {
        // A throwing Store leaves the dialog open with every entry as typed.
        Getvm()->Store(input);
    } catch (const Exception& e) {
        FCanCloseQuery = false;
        if (ShowError)
            ShowError(this, e.Message());
        return;
    }
    // OK keeps the previewed language, because only other results restore the stored one.
    done(mrOk);
    FCanCloseQuery = false;
}

bool TvPreferencesDlg::Run(bool AForTarget)
{
    // A QPointer, so the queued focus call below finds out whether the dialog still exists when it
    // runs.
    QPointer<TvPreferencesDlg> dialog = new TvPreferencesDlg();
    CenterOn(dialog, vMain);
    if (AForTarget)
        QMetaObject::invokeMethod(dialog, [dialog] {
            if (dialog)
                dialog->FEditHypo->setFocus();
        }, Qt::QueuedConnection);
    const int result = dialog->ShowModal();
    // Deleting here runs the destructor, which restores the stored language unless the result was
    // OK.
    delete dialog.data();
    return result == mrOk;
}

// Both return true only when the dialog ended with OK; the second also puts the focus in the Hypo
// field.
bool TvPreferencesDlg::Open() { return Run(false); }
bool TvPreferencesDlg::OpenForTargetGlucose() { return Run(true); }
