#pragma once
// Whether a form shows each of its texts whole in every interface language: every caption gets at
// least the room it asks for, every tab is shown without scrolling, and no two captions on the
// same parent overlap.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "view/mvw.Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace TextsFit {

// The interface languages as the settings store them: Korean 0 … Italian 5.
inline const char* const kLanguages[] = {"Korean", "English", "Chinese", "Finnish", "Swedish", "Italian"};

inline void SwitchLanguage(int AOrdinal)
{
    DB->Option().SetLanguage(AOrdinal);
    MsgRouter->Notify(QString::fromLatin1(enLanguageChanged));
}

inline bool HasCaption(const QWidget* AWidget)
{
    if (const auto* label = qobject_cast<const QLabel*>(AWidget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    if (const auto* button = qobject_cast<const QAbstractButton*>(AWidget))
        return !button->text().isEmpty();
    return false;
}

inline std::string Name(const QWidget* AWidget)
{
    return AWidget->objectName().toStdString() + " \"" +
           (qobject_cast<const QLabel*>(AWidget) ? qobject_cast<const QLabel*>(AWidget)->text()
                                                 : qobject_cast<const QAbstractButton*>(AWidget)->text())
               .toStdString()
           + "\"";
}

inline void ExpectFits(QWidget& AForm)
{
    AForm.show();
    QCoreApplication::processEvents();
    QList<QWidget*> shown;
    for (QWidget* w : AForm.findChildren<QWidget*>())
        if (w->isVisibleTo(&AForm) && HasCaption(w))
            shown << w;
    for (QWidget* w : shown) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label && label->wordWrap())
            EXPECT_GE(w->height(), label->heightForWidth(w->width())) << Name(w);
        else
            EXPECT_GE(w->width(), w->sizeHint().width()) << Name(w);
        EXPECT_TRUE(AForm.rect().contains(QRect(w->mapTo(&AForm, QPoint(0, 0)), w->size()))) << Name(w) << " leaves the form";
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->parentWidget() == shown[j]->parentWidget())
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry())) << Name(shown[i]) << " overlaps " << Name(shown[j]);
    for (const QTabBar* bar : AForm.findChildren<QTabBar*>()) {
        EXPECT_GE(bar->width(), bar->sizeHint().width()) << "the tabs are shortened or scrolled";
        for (int t = 0; t < bar->count(); ++t)
            EXPECT_LE(bar->tabRect(t).right(), bar->width()) << "tab " << bar->tabText(t).toStdString() << " is cut";
    }
}

// Builds the form afresh in each language, under the program's style, and checks it; English and
// the test's own style are restored afterwards.
inline void ExpectFitsInEveryLanguage(const std::function<std::unique_ptr<QWidget>()>& AMake)
{
    const QString style = QApplication::style()->name();
    const QString sheet = qApp->styleSheet();
    const QPalette palette = QApplication::palette();
    EXPECT_TRUE(ApplyStyle(QStringLiteral("Light"), false, QStringLiteral(VELTRANA_SOURCE_DIR "/resources/style")));
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        SwitchLanguage(language);
        std::unique_ptr<QWidget> form = AMake();
        ExpectFits(*form);
    }
    SwitchLanguage(1);
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
    QApplication::setStyle(QStyleFactory::create(style));
}

} // namespace TextsFit
