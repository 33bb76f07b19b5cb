/*
 * Shared form helpers: tab order from screen position, numeric-field input filtering, pattern
 * checks, combo-box selection, accessible names from captions, translation hooks and window
 * centring. All numeric input goes through one rule, NumberFieldKey. NumberFieldInput applies it
 * character by character. The key-press handlers apply it to one key, and TKeyFilter applies it to
 * keys, pastes, drops, middle-button selections and input-method commits. The integer mode and
 * separator are read through callbacks at each event, and the shown separator comes from i18n when
 * it exists, else from the process format settings.
 */
#include "view/mvw.vForm.Helpers.h"

#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

// Appends AControl's child widgets depth-first to AChain, each child followed at once by its own
// descendants, and numbers each level in the TabOrder property. The insertion sort stops at the
// first entry lower down, or on the same row and further right, so an equal position goes after
// those already placed. Example with (x,y): (10,5), (0,5), (0,0) end up as (0,0), (0,5), (10,5).
void CollectTabOrder(QWidget* AControl, std::vector<QWidget*>& AChain)
{
    // Positions are those the layout gives; a hidden container has not been laid out yet.
    if (QLayout* layout = AControl->layout())
        layout->activate();
    std::vector<QWidget*> list;
    for (QObject* o : AControl->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child widgets that are windows have their own focus chain, so they and their contents
        // are skipped.
        if (!w || w->isWindow())
            continue;
        const QPoint p = w->pos();
        auto at = list.begin();
        while (at != list.end() && !((*at)->y() > p.y() || ((*at)->y() == p.y() && (*at)->x() > p.x())))
            ++at;
        list.insert(at, w);
    }
    int order = 0;
    for (QWidget* w : list) {
        w->setProperty("TabOrder", order++);
        AChain.push_back(w);
        CollectTabOrder(w, AChain);
    }
}

// A widget joins the chain when it takes Tab focus itself or hands focus to a proxy.
bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0 || w->focusProxy(); }

// Anything but a line edit throws EInvalidCast, so the key handlers never act on another widget.
QLineEdit* EditOf(QObject* ASender)
{
    auto* edit = qobject_cast<QLineEdit*>(ASender);
    if (!edit)
        throw EInvalidCast(QString::fromLatin1(InvalidCastMessage()));
    return edit;
}

// Backspace arrives as character 8 in a key-press handler; NumberFieldKey lets it through, but
// NumberFieldInput refuses a text that holds it.
const QChar kBackspace(8);

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsDecimalMark(QChar c) { return c == u'.' || c == u','; }

// One character typed where AKept is the rest of the field: the character taken, or QChar(0).
QChar NumberFieldKey(const QString& AKept, QChar AKey, bool AInteger, QChar ASeparator)
{
    if (AKey == kBackspace || IsDigit(AKey))
        return AKey;
    // An integer field refuses everything else. A float field refuses anything but the separator
    // or either mark, and any mark once the kept text holds the separator. Example with ',' shown:
    // kept "7,2" and key '.' give QChar(0); kept "72" and key '.' give ','.
    if (AInteger || (AKey != ASeparator && !IsDecimalMark(AKey)) || AKept.contains(ASeparator))
        return QChar(0);
    return ASeparator;
}

// The text that stays once the input replaces the selection, so a separator inside the selection
// no longer blocks a new one.
QString TextOutsideSelection(const QLineEdit* AEdit)
{
    QString text = AEdit->text();
    if (AEdit->hasSelectedText())
        text.remove(AEdit->selectionStart(), AEdit->selectionLength());
    return text;
}

bool FilteredEvent(QEvent::Type AType)
{
    switch (AType) {
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Parented to its line edit, so it is freed with the field; FInteger and FSeparator are called
// anew at each input.
class TKeyFilter : public QObject
{
public:
    TKeyFilter(QLineEdit* AEdit, std::function<bool()> AInteger, std::function<QChar()> ASeparator)
        : QObject(AEdit), FEdit(AEdit), FInteger(std::move(AInteger)), FSeparator(std::move(ASeparator)) {}

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        // Only these events: a field being destroyed still sends others (its focus going).
        const QEvent::Type type = AEvent->type();
        // A read-only field takes no input of its own, so its events pass through unfiltered.
        if (!FilteredEvent(type) || FEdit->isReadOnly())
            return false;
        switch (type) {
        case QEvent::KeyPress:
            return KeyPress(static_cast<QKeyEvent*>(AEvent));
        case QEvent::ContextMenu:
            // A menu policy the form chose wins; only the default menu is replaced.
            if (FEdit->contextMenuPolicy() != Qt::DefaultContextMenu)
                return false;
            ContextMenu(static_cast<QContextMenuEvent*>(AEvent)->globalPos());
            return true;
        case QEvent::MouseButtonRelease: {
            // X11 pastes the selection with the middle button.
            const auto* mouse = static_cast<QMouseEvent*>(AEvent);
            // Anything but a middle click inside the field, on a platform with a selection
            // clipboard, goes to Qt's own handling.
            if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()
                || !FEdit->rect().contains(mouse->position().toPoint()))
                return false;
            // Deselecting first means the insert neither replaces selected text nor is checked
            // against a kept text that lacks it.
            FEdit->deselect();
            Insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Text the field would refuse shows as not droppable.
            auto* drag = static_cast<QDragMoveEvent*>(AEvent);
            // Text the field would take, even after mapping the mark, is left to Qt's drag
            // handling; a refused text is ignored and the event consumed.
            if (!drag->mimeData()->hasText() || !Dropped(*drag).isNull())
                return false;
            drag->ignore();
            return true;
        }
        case QEvent::Drop:
            return Drop(static_cast<QDropEvent*>(AEvent));
        case QEvent::InputMethod: {
            // The commit goes in whole, with the separator shown, or not at all; the text being
            // composed stays the input method's.
            auto* input = static_cast<QInputMethodEvent*>(AEvent);
            const QString commit = input->commitString();
            if (commit.isEmpty())
                return false;
            const QString taken = Taken(commit);
            if (taken != commit)
                input->setCommitString(taken, input->replacementStart(), taken.isNull() ? 0 : input->replacementLength());
            // The event still goes on, so the field applies the commit as it now stands.
            return false;
        }
        default:
            return false;
        }
    }

private:
    // Both callbacks are called here, so the mode and separator are those at the moment of this
    // input.
    QString Taken(const QString& AInput) const { return NumberFieldInput(FEdit, AInput, FInteger(), FSeparator()); }
    void Insert(const QString& AInput)
    {
        const QString taken = Taken(AInput);
        // A refused (null) input is empty too, so nothing is inserted.
        if (!taken.isEmpty())
            FEdit->insert(taken);
    }

    // A drop goes in at the mouse and keeps the selection, unless it moves that selection.
    QString Dropped(const QDropEvent& ADrop) const
    {
        // When the field drags its own selection onto itself, that selection leaves with the drop,
        // so it counts toward neither the separator nor the length check.
        const bool moved = ADrop.source() == FEdit && ADrop.dropAction() == Qt::MoveAction;
        return NumberFieldInput(moved ? TextOutsideSelection(FEdit) : FEdit->text(), FEdit->maxLength(),
                                ADrop.mimeData()->text(), FInteger(), FSeparator());
    }

    bool Drop(QDropEvent* ADrop)
    {
        if (!ADrop->mimeData()->hasText())
            return false;
        const QString text = ADrop->mimeData()->text();
        const QString taken = Dropped(*ADrop);
        // A refused drop is ignored and consumed, so the field inserts nothing.
        if (taken.isNull()) {
            ADrop->ignore();
            return true;
        }
        // An unchanged text goes to QLineEdit's own drop handling.
        if (taken == text)
            return false;
        // Only the other decimal mark differs: entered as the field's own drop would.
        FEdit->setCursorPosition(FEdit->cursorPositionAt(ADrop->position().toPoint()));
        FEdit->insert(taken);
        ADrop->acceptProposedAction();
        return true;
    }

    bool KeyPress(const QKeyEvent* AKey)
    {
        // Pastes go through the same check as typing, and the key is always consumed, so a refused
        // paste enters nothing.
        if (AKey->matches(QKeySequence::Paste)) {
            Insert(QGuiApplication::clipboard()->text());
            return true;
        }
        // Editing keys and shortcuts carry no text or a control character (Delete U+007F, Ctrl+A
        // U+0001): the field's own handling, never the filter's.
        const QString text = AKey->text();
        // A key held with Ctrl or Meta is also left alone, so shortcuts reach the field or its
        // window.
        if (text.isEmpty() || !text.at(0).isPrint() || (AKey->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString taken = Taken(text);
        // An accepted key is left to the field; only a mapped mark is inserted here, and a refused
        // key is swallowed.
        if (taken == text)
            return false;
        if (!taken.isEmpty())
            FEdit->insert(taken);
        return true;
    }

    void ContextMenu(const QPoint& AAt)
    {
        // The field's own menu, with its paste filtered as typing is.
        QMenu* menu = FEdit->createStandardContextMenu();
        // popup() does not wait, so the menu deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                QObject::connect(action, &QAction::triggered, this, [this] { Insert(QGuiApplication::clipboard()->text()); });
            }
        menu->popup(AAt);
    }

    QLineEdit* FEdit;
    std::function<bool()> FInteger;
    std::function<QChar()> FSeparator;
};

} // namespace

void ArrangeTabOrder(QWidget* AControl)
{
    if (!AControl)
        return;
    std::vector<QWidget*> chain;
    CollectTabOrder(AControl, chain);
    // The chain starts right after the control itself, so the first place gets the focus first.
    // Qt links only widgets that take focus: the form takes it for the moment of the linking.
    const Qt::FocusPolicy policy = AControl->focusPolicy();
    AControl->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = AControl;
    for (QWidget* w : chain) {
        // A widget that takes no Tab focus is skipped without breaking the chain: the next one
        // links after the last that did.
        if (!TakesTab(w))
            continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // The form's own focus policy is restored after the linking.
    AControl->setFocusPolicy(policy);
}

QChar DecimalSeparatorShown()
{
    // Without the i18n service, the process format settings give the separator.
    return i18n ? i18n->DecimalSeparator() : ProcessFormatSettings().DecimalSeparator;
}

bool TryTextToDecimal(const QString& AText, double& AValue)
{
    // The rest of the format comes from the same source, but the separator is forced to the shown
    // one, so parsing expects the mark the float filter entered.
    TFormatSettings settings = i18n ? i18n->FmtSettings() : ProcessFormatSettings();
    settings.DecimalSeparator = DecimalSeparatorShown();
    return TryStrToFloat(AText, AValue, settings);
}

void EditKeyPressFloat(QObject* ASender, QChar& AKey)
{
    // The kept text leaves out the selection, so typing a separator over a selected one is taken.
    AKey = NumberFieldKey(TextOutsideSelection(EditOf(ASender)), AKey, false, DecimalSeparatorShown());
}

void EditKeyPressInteger(QObject* ASender, QChar& AKey)
{
    // Integer mode takes no separator, so a null QChar is passed.
    AKey = NumberFieldKey(TextOutsideSelection(EditOf(ASender)), AKey, true, QChar());
}

QString NumberFieldInput(const QLineEdit* AEdit, const QString& AInput, bool AInteger, QChar ASeparator)
{
    return NumberFieldInput(TextOutsideSelection(AEdit), AEdit->maxLength(), AInput, AInteger, ASeparator);
}

// Each character is checked against the kept text as it grows, so a second separator within the
// same input is refused too. Example with ',' shown, kept "12", max 5: input "3.4" gives "3,4"
// (kept "123,4", five characters), and input "3.4.5" gives a null string at the second '.'.
QString NumberFieldInput(const QString& AKept, int AMaxLength, const QString& AInput, bool AInteger, QChar ASeparator)
{
    QString kept = AKept;
    QString taken;
    for (QChar c : AInput) {
        const QChar k = NumberFieldKey(kept, c, AInteger, ASeparator);
        // Any refused character or a backspace refuses the whole input.
        if (k.isNull() || k == kBackspace)
            return QString();
        taken += k;
        kept += k;
    }
    // Length is checked on the whole result, so an input that ends too long is refused rather than
    // cut short.
    return kept.size() > AMaxLength ? QString() : taken;
}

QString WithSeparatorShown(const QString& AText, QChar ASeparator)
{
    // Both '.' and ',' become ASeparator; every other character stays as it is.
    QString text = AText;
    for (QChar& c : text)
        if (IsDecimalMark(c))
            c = ASeparator;
    return text;
}

void InstallKeyFilter(QWidget* AEdit, TKeyFilterKind AKind)
{
    const bool integer = AKind == TKeyFilterKind::Integer;
    // The kind fixes the integer mode once; the separator takes the default callback,
    // DecimalSeparatorShown, at each input.
    InstallKeyFilter(AEdit, [integer] { return integer; });
}

void InstallKeyFilter(QWidget* AEdit, std::function<bool()> AInteger, std::function<QChar()> ASeparator)
{
    QLineEdit* edit = EditOf(AEdit);
    // EditOf throws before anything is installed when the widget is not a line edit; the filter is
    // parented to the edit.
    edit->installEventFilter(new TKeyFilter(edit, std::move(AInteger), std::move(ASeparator)));
}

bool EmailIsValid(const QString& AText)
{
    // Compiled once; with no options the letter classes are lowercase only, and since the pattern
    // has no anchors a matching run inside the text is enough.
    static const QRegularExpression pattern(QStringLiteral(
        R"([a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"));
    return pattern.match(AText).hasMatch();
}

bool TextIsDecimal(const QString& AText)
{
    // Anchored only at the end, so "a1.5" matches through "1.5", while "5." and an empty text do
    // not.
    static const QRegularExpression pattern(QStringLiteral(R"([0-9]*\.?[0-9]+$)"));
    return pattern.match(AText).hasMatch();
}

bool TextIsInteger(const QString& AText)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d+$)"));
    // At least one digit and nothing else, so an empty text fails.
    return pattern.match(AText).hasMatch();
}

void ComboBoxTextSelect(QComboBox* ACombo, const QString& AText)
{
    // The first exact match wins; with none, index -1 leaves no item selected.
    for (int i = 0; i < ACombo->count(); ++i)
        if (ACombo->itemText(i) == AText) {
            ACombo->setCurrentIndex(i);
            return;
        }
    ACombo->setCurrentIndex(-1);
}

namespace {

// The name this helper gave a control last: a later run (another language) gives it anew, while a
// name the form set itself stays.
constexpr char kGivenName[] = "_veltranaGivenName";

// A caption as a name: without its mnemonic and the colon that ends it ("Hypo:", "Language :").
QString CaptionName(QString ACaption)
{
    // Removes each '&' not followed by another, so "&Save" becomes "Save" and "&&" keeps one
    // ampersand.
    ACaption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    ACaption = ACaption.trimmed();
    // Trailing colons, ASCII or full-width, are stripped one at a time with the spaces before
    // them, so "Language :" becomes "Language".
    while (ACaption.endsWith(QLatin1Char(':')) || ACaption.endsWith(QChar(0xFF1A)))
        ACaption = ACaption.chopped(1).trimmed();
    return ACaption;
}

}   // namespace

void AccessibleNamesFromCaptions(QWidget* ARoot)
{
    // Labels are collected first, so a buddy gets its caption whatever order findChildren returns
    // the widgets in.
    const QList<QWidget*> all = ARoot->findChildren<QWidget*>();
    QHash<const QWidget*, QString> captions;
    for (const QWidget* w : all)
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            captions.insert(label->buddy(), CaptionName(label->text()));
    for (QWidget* w : all) {
        const QVariant given = w->property(kGivenName);
        // A name is given only when the control has none or still has the one given last; a name
        // that differs was set by the form and is kept.
        if (!w->accessibleName().isEmpty() && (!given.isValid() || given.toString() != w->accessibleName()))
            continue;
        QString name;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A button uses its caption, or its tool tip when it shows only an icon.
            name = CaptionName(button->text());
            if (name.isEmpty())
                name = button->toolTip();
        } else if (const auto caption = captions.constFind(w); caption != captions.constEnd()) {
            name = *caption;
        } else if (w->focusPolicy() & Qt::TabFocus) {
            // Never the control's code name: without a caption or a hint it is left to what Qt reads.
            name = w->toolTip();
            if (const auto* edit = qobject_cast<const QLineEdit*>(w); edit && name.isEmpty())
                name = edit->placeholderText();
        } else {
            // A control with no caption that takes no Tab focus is left unnamed.
            continue;
        }
        w->setAccessibleName(name);
        // Recorded, so the next run, after a language change, knows the name as its own and
        // replaces it.
        w->setProperty(kGivenName, name);
    }
}

QString vTr(const char* AText)
{
    const QString text = QString::fromUtf8(AText);
    // Without the i18n service, the source text is returned unchanged.
    return i18n ? i18n->Localizer().Translate(text) : text;
}

void FollowLanguage(QWidget* AForm, const std::function<void()>& ARetranslate)
{
    // Called at once, so texts are set before the first show; AForm is the connection's context,
    // so the reaction stops when the form is destroyed.
    ARetranslate();
    if (i18n)
        QObject::connect(&i18n->Localizer(), &TLocalizer::CultureChanged, AForm, ARetranslate);
}

void CenterOn(QWidget* AWindow, const QWidget* AHost)
{
    // A dialog form places itself and only needs its host; one already shown is fitted now.
    if (auto* dialog = qobject_cast<TvFormDialog*>(AWindow)) {
        // The dialog centres itself on the host's screen, on every show and after every relayout.
        dialog->SetHost(AHost);
        if (dialog->isVisible())
            dialog->FitToScreen();
        return;
    }
    // Another window is centred on the host's frame, or on its own screen's available area; with
    // neither, it is not moved. Example: a host frame at 0,0 800x600 has centre (399,299), so a
    // 200x100 window moves to (299,249).
    const QRect area = AHost ? AHost->frameGeometry()
                             : (AWindow->screen() ? AWindow->screen()->availableGeometry() : QRect());
    if (area.isValid())
        AWindow->move(area.center() - QPoint(AWindow->width() / 2, AWindow->height() / 2));
}

void SetCaptionShown(QAbstractButton* AButton, const QString& ACaption)
{
    AButton->setText(ACaption);
    // The accessible name drops every '&', so the mnemonic marker is not read aloud.
    AButton->setAccessibleName(QString(ACaption).remove(QLatin1Char('&')));
}

void OnChecked(QAbstractButton* AButton, QObject* AContext, std::function<void()> AReaction)
{
    // Only the change to checked runs the reaction, and the connection ends with AContext.
    QObject::connect(AButton, &QAbstractButton::toggled, AContext, Guarded([reaction = std::move(AReaction)](bool AOn) {
        if (AOn)
            reaction();
    }));
}
