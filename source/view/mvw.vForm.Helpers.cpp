#include "view/mvw.vForm.Helpers.h"

#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

void CollectTabOrder(QWidget* AControl, std::vector<QWidget*>& AChain)
{
    // Positions are those the layout gives; a hidden container has not been laid out yet.
    if (QLayout* layout = AControl->layout())
        layout->activate();
    std::vector<QWidget*> list;
    for (QObject* o : AControl->children()) {
        auto* w = qobject_cast<QWidget*>(o);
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

bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0 || w->focusProxy(); }

QLineEdit* EditOf(QObject* ASender)
{
    auto* edit = qobject_cast<QLineEdit*>(ASender);
    if (!edit)
        throw EInvalidCast(QString::fromLatin1(InvalidCastMessage()));
    return edit;
}

const QChar kBackspace(8);

class TKeyFilter : public QObject
{
public:
    TKeyFilter(QObject* AParent, TKeyFilterKind AKind) : QObject(AParent), FKind(AKind) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(AEvent);
        // Keys that move between controls or close the dialog are not characters of the field.
        switch (key->key()) {
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        if (text.isEmpty())
            return false;   // arrows, Delete, Home ...: no character
        QChar c = text.at(0);
        if (FKind == TKeyFilterKind::Float)
            EditKeyPressFloat(AWatched, c);
        else
            EditKeyPressInteger(AWatched, c);
        return c.isNull();
    }

private:
    TKeyFilterKind FKind;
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
        if (!TakesTab(w))
            continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    AControl->setFocusPolicy(policy);
}

QChar DecimalSeparatorShown()
{
    return i18n ? i18n->DecimalSeparator() : ProcessFormatSettings().DecimalSeparator;
}

bool TryTextToDecimal(const QString& AText, double& AValue)
{
    TFormatSettings settings = i18n ? i18n->FmtSettings() : ProcessFormatSettings();
    settings.DecimalSeparator = DecimalSeparatorShown();
    return TryStrToFloat(AText, AValue, settings);
}

void EditKeyPressFloat(QObject* ASender, QChar& AKey)
{
    QLineEdit* edit = EditOf(ASender);
    const QChar separator = DecimalSeparatorShown();
    const bool digit = AKey >= u'0' && AKey <= u'9';
    if (AKey != kBackspace && !digit && AKey != separator)
        AKey = QChar(0);
    else if (AKey == separator && edit->text().contains(separator))
        AKey = QChar(0);
}

void EditKeyPressInteger(QObject* ASender, QChar& AKey)
{
    EditOf(ASender);
    const bool digit = AKey >= u'0' && AKey <= u'9';
    if (AKey != kBackspace && !digit)
        AKey = QChar(0);
}

void InstallKeyFilter(QWidget* AEdit, TKeyFilterKind AKind)
{
    EditOf(AEdit);
    AEdit->installEventFilter(new TKeyFilter(AEdit, AKind));
}

bool EmailIsValid(const QString& AText)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"([a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"));
    return pattern.match(AText).hasMatch();
}

bool TextIsDecimal(const QString& AText)
{
    static const QRegularExpression pattern(QStringLiteral(R"([0-9]*\.?[0-9]+$)"));
    return pattern.match(AText).hasMatch();
}

bool TextIsInteger(const QString& AText)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d+$)"));
    return pattern.match(AText).hasMatch();
}

void ComboBoxTextSelect(QComboBox* ACombo, const QString& AText)
{
    for (int i = 0; i < ACombo->count(); ++i)
        if (ACombo->itemText(i) == AText) {
            ACombo->setCurrentIndex(i);
            return;
        }
    ACombo->setCurrentIndex(-1);
}

void AccessibleNamesFromCaptions(QWidget* ARoot)
{
    const QList<QWidget*> all = ARoot->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QString caption = button->text();
            caption.remove(QLatin1Char('&'));
            w->setAccessibleName(caption.isEmpty() ? button->toolTip() : caption);
        } else if ((w->focusPolicy() & Qt::TabFocus) && w->accessibleName().isEmpty()) {
            w->setAccessibleName(w->toolTip().isEmpty() ? w->objectName() : w->toolTip());
        }
    }
}

QString vTr(const char* AText)
{
    const QString text = QString::fromUtf8(AText);
    return i18n ? i18n->Localizer().Translate(text) : text;
}

void FollowLanguage(QWidget* AForm, const std::function<void()>& ARetranslate)
{
    ARetranslate();
    if (i18n)
        QObject::connect(&i18n->Localizer(), &TLocalizer::CultureChanged, AForm, ARetranslate);
}

void CenterOn(QWidget* AWindow, const QWidget* AHost)
{
    const QRect area = AHost ? AHost->frameGeometry()
                             : (AWindow->screen() ? AWindow->screen()->availableGeometry() : QRect());
    if (area.isValid())
        AWindow->move(area.center() - QPoint(AWindow->width() / 2, AWindow->height() / 2));
}
