#pragma once
// Input helpers the forms share: automatic tab order, key filters of numeric fields, the three
// pattern checks, and selecting a combo-box item by its text.
#include <QChar>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

// Gives the child widgets of AControl, recursively, the tab order of their place on the form: by
// top, then left; equal places keep their creation order. Each container's children are numbered
// 0 .. n in the property "TabOrder", and the focus chain runs through them in that order, entering
// a container where it stands.
void ArrangeTabOrder(QWidget* AControl);

// The decimal separator the interface shows: that of the interface language's format table.
QChar DecimalSeparatorShown();
// Reads a decimal number written with the separator shown; what the float key filter lets through
// and what the forms parse are the same. False for anything else (an empty text included).
bool TryTextToDecimal(const QString& AText, double& AValue);

// Key filters in the manner of a key-press handler: AKey becomes QChar(0) when it is discarded.
// ASender must be a line edit; anything else raises EInvalidCast.
// Float: Backspace, the digits and one decimal separator (the one shown); either "." or ","
// becomes that separator, so a person need not know which one the language writes.
void EditKeyPressFloat(QObject* ASender, QChar& AKey);
// Integer: Backspace and the digits; every other character (control characters included).
void EditKeyPressInteger(QObject* ASender, QChar& AKey);

// What a number field enters for AInput typed, pasted or committed at its cursor: AInput with either
// decimal mark written as ASeparator (the selection is replaced, so a separator in it does not
// count). A null text when the field would refuse any one of its characters, or when it would run
// past the field's most characters: the input is refused whole, as "72.5" in a whole-number field
// must not become 725.
QString NumberFieldInput(const QLineEdit* AEdit, const QString& AInput, bool AInteger, QChar ASeparator);
// The same where AKept is the text the input joins (a drop keeps the selection).
QString NumberFieldInput(const QString& AKept, int AMaxLength, const QString& AInput, bool AInteger, QChar ASeparator);
// A stored number written with either mark, as the field shows it: with ASeparator.
QString WithSeparatorShown(const QString& AText, QChar ASeparator);

// Installs the filter on a line edit. A key the field does not take is dropped; a paste (keys,
// context menu, middle button), a drop or an input method's commit holding any such character is
// refused whole, and one it takes is entered. Editing keys (Delete, which X11 sends with the text
// U+007F, Backspace, the arrows, Home/End, Ctrl+A/C/V/X/Z) work as in any field.
// AInteger and ASeparator are asked at every input, so a field may follow a unit chosen beside it.
enum class TKeyFilterKind { Float, Integer };
void InstallKeyFilter(QWidget* AEdit, TKeyFilterKind AKind);
void InstallKeyFilter(QWidget* AEdit, std::function<bool()> AInteger,
                      std::function<QChar()> ASeparator = DecimalSeparatorShown);

// The patterns exactly as the forms have always used them (case-sensitive, no options).
bool EmailIsValid(const QString& AText);     // a match anywhere in the text
bool TextIsDecimal(const QString& AText);    // "[0-9]*\.?[0-9]+$" found
bool TextIsInteger(const QString& AText);    // "^\d+$"

// Selects the first item whose text equals AText (case-sensitive), or no item.
void ComboBoxTextSelect(QComboBox* ACombo, const QString& AText);

// Every control a person can act on gets an accessible name: its caption, the caption of the label
// whose buddy it is, or its tool tip (a field: its text hint) when it shows only a picture. Forms call it after
// (re)translating their texts; the names it gave follow, a name the form set itself stays.
void AccessibleNamesFromCaptions(QWidget* ARoot);
// A caption that changes while the form is open: the button shows it and is announced by it.
void SetCaptionShown(QAbstractButton* AButton, const QString& ACaption);
// Runs AReaction whenever AButton becomes checked, however that came about: a click, Space, the
// arrow keys or a screen reader's Toggle (which changes the state without a click).
void OnChecked(QAbstractButton* AButton, QObject* AContext, std::function<void()> AReaction);

// A text of the interface in the interface language (English when it has no translation).
QString vTr(const char* AText);
// Runs ARetranslate now and whenever the interface language changes, while AForm lives.
void FollowLanguage(QWidget* AForm, const std::function<void()>& ARetranslate);
// Centres a window on another (the main form), or on its screen when there is none. A dialog form
// is centred on the screen of that other window, and keeps itself whole there (FitToScreen).
void CenterOn(QWidget* AWindow, const QWidget* AHost);
