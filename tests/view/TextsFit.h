#pragma once
// Whether a form shows each of its texts whole in every interface language: every caption gets at
// least the room it asks for, every tab is shown without scrolling, and no two captions on the
// same parent overlap; every column header of a list is as wide as its caption, sort arrow and
// buttons ask.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.Style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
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
    MsgRouter->Notify(enLanguageChanged);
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
        if (qobject_cast<const TElidedLabel*>(w))
            ;   // data of any length, cut with its whole text in the tooltip
        else if (label && label->wordWrap()) {
            EXPECT_GE(w->height(), label->heightForWidth(w->width())) << Name(w);
        } else {
            EXPECT_GE(w->width(), w->sizeHint().width()) << Name(w);
        }
        EXPECT_TRUE(AForm.rect().contains(QRect(w->mapTo(&AForm, QPoint(0, 0)), w->size()))) << Name(w) << " leaves the form";
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->parentWidget() == shown[j]->parentWidget()) {
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry())) << Name(shown[i]) << " overlaps " << Name(shown[j]);
            }
    for (const QHeaderView* header : AForm.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&AForm) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s) || header->sectionSize(s) == 0)
                continue;
            const QString caption = header->model()->headerData(s, Qt::Horizontal).toString();
            if (caption.trimmed().isEmpty())
                continue;
            EXPECT_GE(header->sectionSize(s), header->sectionSizeHint(s))
                << header->parentWidget()->objectName().toStdString() << " column \"" << caption.toStdString() << "\" is cut";
        }
        // Without a horizontal scroll bar every column lies inside the list.
        const auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
        if (view && view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            EXPECT_LE(header->length(), view->viewport()->width()) << view->objectName().toStdString() << " cuts its last columns";
        }
    }
    for (const QTabBar* bar : AForm.findChildren<QTabBar*>()) {
        EXPECT_GE(bar->width(), bar->sizeHint().width()) << "the tabs are shortened or scrolled";
        for (int t = 0; t < bar->count(); ++t)
            EXPECT_LE(bar->tabRect(t).right(), bar->width()) << "tab " << bar->tabText(t).toStdString() << " is cut";
    }
}

// The program's style while it lives; the test's own style afterwards.
struct TProgramStyle
{
    TProgramStyle()
    {
        EXPECT_TRUE(ApplyStyle(QStringLiteral("Light"), false, QStringLiteral(VELTRANA_SOURCE_DIR "/resources/style")));
    }
    ~TProgramStyle()
    {
        qApp->setStyleSheet(FSheet);
        QApplication::setPalette(FPalette);
        QApplication::setStyle(QStyleFactory::create(FStyle));
    }

private:
    const QString FStyle = QApplication::style()->name();
    const QString FSheet = qApp->styleSheet();
    const QPalette FPalette = QApplication::palette();
};

// Builds the form afresh in each language, under the program's style, and checks it; English
// afterwards.
inline void ExpectFitsInEveryLanguage(const std::function<std::unique_ptr<QWidget>()>& AMake)
{
    const TProgramStyle style;
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(kLanguages[language]);
        SwitchLanguage(language);
        std::unique_ptr<QWidget> form = AMake();
        ExpectFits(*form);
        // For a person to look at: VELTRANA_SHOT_DIR names a folder.
        if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            form->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, form->objectName(), QString::fromLatin1(kLanguages[language])));
        }
    }
    SwitchLanguage(1);
}

} // namespace TextsFit
