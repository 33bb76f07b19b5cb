// Every window of the program in each interface language: a screen reader hears each control a
// person can reach by words of that language (its caption, the caption beside it, its hint),
// never by its code name, and after the language changed while the window was open by the words
// of the new one.
#include "Accessible.h"
#include "ProgramDialogs.h"
#include "TextsFit.h"
#include "model/_svc.i18n.h"
#include "model/m.Preference.h"
#include "model/svc.h"
#include "platform/Localizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include <map>
#include <string>
#include <utility>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Where a control sits in its window, by the object names down to it.
std::string Path(const QWidget* AWidget, const QWidget* AWindow)
{
    QStringList names;
    for (const QWidget* w = AWidget; w && w != AWindow; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names.join(QLatin1Char('/')).toStdString();
}

// What a screen reader hears for each control of the window that Tab reaches, by its place.
using THeard = std::map<std::string, std::string>;

void HeardShown(QWidget* AWindow, THeard& AHeard)
{
    for (QWidget* w : AWindow->findChildren<QWidget*>()) {
        // A control that hands its focus on is reached as the one it hands it to; a pop-up is a
        // window of its own; a control not shown is not reached.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || w->window() != AWindow || !w->isVisible())
            continue;
        AHeard[Path(w, AWindow)] = AccessibleName(w).toStdString();
    }
}

// On every page of every tab control; each is left on the page it showed.
THeard Heard(QWidget* AWindow)
{
    THeard heard;
    HeardShown(AWindow, heard);
    for (QTabWidget* tabs : AWindow->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            HeardShown(AWindow, heard);
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
    return heard;
}

// Each name is there, is no object name of the window, and is not left in English while the
// catalogue has the language's words for it.
void ExpectNamedInTheLanguage(QWidget* AWindow, const THeard& AHeard, int ALanguage)
{
    QSet<QString> codeNames;
    for (const QWidget* w : AWindow->findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            codeNames.insert(w->objectName());
    for (const auto& [place, heard] : AHeard) {
        SCOPED_TRACE(place);
        const QString name = QString::fromStdString(heard);
        EXPECT_FALSE(name.trimmed().isEmpty()) << "heard without a name";
        EXPECT_FALSE(codeNames.contains(name)) << "heard by the code name " << name.toStdString();
        if (ALanguage != 1 && i18n) {
            EXPECT_EQ(i18n->Localizer().Translate(name).toStdString(), heard) << "heard in English";
        }
    }
}

class NamesOfEveryWindow : public ::testing::Test
{
protected:
    NamesOfEveryWindow()
    {
        TvGlucosePrintDlg::Hooks().Printers = [] { return std::make_shared<ProgramDialogs::TNoPrinters>(); };
        PersonID = ProgramDialogs::StorePerson();
    }
    ~NamesOfEveryWindow() override
    {
        TvGlucosePrintDlg::Hooks() = {};
        TextsFit::SwitchLanguage(1);
    }

    // Walks AWindow in ALanguage, then again after another language came and went while it was
    // open: the names are the same as before.
    void Walk(QWidget* AWindow, int ALanguage)
    {
        const QPointer<QWidget> window(AWindow);
        Settle();
        const THeard opened = Heard(window);
        EXPECT_FALSE(opened.empty()) << "nothing to reach";
        ExpectNamedInTheLanguage(window, opened, ALanguage);
        const int other = ALanguage == 3 ? 5 : 3;
        TextsFit::SwitchLanguage(other);
        Settle();
        if (!window)
            return;
        {
            SCOPED_TRACE(std::string("changed to ") + TextsFit::kLanguages[other] + " while open");
            ExpectNamedInTheLanguage(window, Heard(window), other);
        }
        TextsFit::SwitchLanguage(ALanguage);
        Settle();
        if (!window)
            return;
        SCOPED_TRACE("changed back while open");
        THeard back = Heard(window);
        for (const auto& [place, heard] : opened) {
            SCOPED_TRACE(place);
            EXPECT_EQ(back[place], heard);
        }
    }

    TProgramWindows W;
    qint64 PersonID = 0;
};

}   // namespace

TEST_F(NamesOfEveryWindow, EveryControlIsHeardByWordsOfTheInterfaceLanguage)
{
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        {
            SCOPED_TRACE("the user list");
            MsgRouter->Notify(enUserListFormOpen);
            Walk(W.Main, language);
        }
        for (const TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab}) {
            SCOPED_TRACE(layout == TChartLayout::clTab ? "a person's readings, tabs" : "a person's readings, single");
            PreferenceChart()->SetLayout(layout);
            MsgRouter->Notify(enUserSelect, PersonID);
            Walk(W.Main, language);
        }
        for (const ProgramDialogs::TDialogCase& c : ProgramDialogs::Cases(W, PersonID)) {
            SCOPED_TRACE(c.Name);
            TextsFit::SwitchLanguage(language);
            if (c.OnReadings)
                MsgRouter->Notify(enUserSelect, PersonID);
            else
                MsgRouter->Notify(enUserListFormOpen);
            Settle();
            bool seen = false;
            QPointer<QWidget> dialog;
            const auto look = [&] {
                dialog = ProgramDialogs::OpenDialog();
                if (!dialog)
                    return;
                seen = true;
                Walk(dialog, language);
                if (dialog)
                    dialog->close();
            };
            QTimer::singleShot(0, look);
            c.Open();
            Settle();
            if (!seen)
                look();   // a window that does not wait for its answer
            EXPECT_TRUE(seen) << "no dialog opened";
            if (dialog)
                dialog->close();
            Settle();
        }
    }
    PreferenceChart()->SetLayout(TChartLayout::clSingle);
}
