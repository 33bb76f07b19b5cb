#pragma once
// A control as a screen reader reaches it: the actions and the name the accessibility bus hands on.
#include "support/TestWait.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The two actions a screen reader may run on a checkable control: Toggle changes the state without
// any click; Press animates a click, which lands a moment later.
inline QStringList ToggleActions()
{
    return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
}

// Runs AAction on AButton through its accessible interface and waits until the state has changed.
inline ::testing::AssertionResult DoAccessibleAction(QAbstractButton* AButton, const QString& AAction)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AButton);
    if (!face || !face->actionInterface())
        return ::testing::AssertionFailure() << "no accessible actions";
    const bool before = AButton->isChecked();
    face->actionInterface()->doAction(AAction);
    if (!QTest::qWaitFor([&] { return AButton->isChecked() != before; }, kTestWaitMs))
        return ::testing::AssertionFailure() << AAction.toStdString() << " left the state as it was";
    // A press's click comes from a timer: let anything it set off run.
    QCoreApplication::processEvents();
    return ::testing::AssertionSuccess();
}

// Every way a person changes a checkable control: a screen reader's two actions, the mouse and Space.
inline QStringList ToggleWays()
{
    return ToggleActions() << QStringLiteral("click") << QStringLiteral("Space");
}

// Changes AButton's state in the way AWay names (one of ToggleWays()).
inline ::testing::AssertionResult ToggleBy(QAbstractButton* AButton, const QString& AWay)
{
    if (AWay != QLatin1String("click") && AWay != QLatin1String("Space"))
        return DoAccessibleAction(AButton, AWay);
    const bool before = AButton->isChecked();
    if (AWay == QLatin1String("click"))
        QTest::mouseClick(AButton, Qt::LeftButton);
    else
        QTest::keyClick(AButton, Qt::Key_Space);
    if (AButton->isChecked() == before)
        return ::testing::AssertionFailure() << AWay.toStdString() << " left the state as it was";
    return ::testing::AssertionSuccess();
}

// The name a screen reader announces.
inline QString AccessibleName(QWidget* AWidget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(AWidget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A key as the X11 window system sends it, with its text (Delete carries U+007F, Ctrl+A U+0001).
inline void SendKey(QWidget* AWidget, int AKey, Qt::KeyboardModifiers AModifiers, const QString& AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
    QApplication::sendEvent(AWidget, &release);
}
inline void SendDelete(QWidget* AWidget) { SendKey(AWidget, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f")); }
inline void SendSelectAll(QWidget* AWidget) { SendKey(AWidget, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); }
