#include "view/mvw.Application.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "platform/Exception.h"

#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

TvApplication::TvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TvApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

void TvApplication::HandleException(std::exception_ptr AError)
{
    QString text;
    QString kind;
    try {
        std::rethrow_exception(AError);
    } catch (const Exception& e) {
        // The program's own texts are in its catalogue.
        text = e.Message([](const QString& ATemplate) { return i18n ? i18n->Localizer().Translate(ATemplate) : ATemplate; });
        kind = QString::fromLatin1(e.ClassName());
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
        kind = QStringLiteral("std::exception");
    } catch (...) {
        text = QStringLiteral("Unknown error");
        kind = QStringLiteral("unknown");
    }
    if (Log)
        Log->Error(QStringLiteral("%s: %s"), {kind, text});
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Not exec(): a nested loop inside the handler would run events while the failed one unwinds.
    auto* box =
        new QMessageBox(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
    box->setObjectName(QStringLiteral("ExceptionMessageBox"));
    box->setTextFormat(Qt::PlainText);   // a message may quote stored text
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

QString ApplicationTitle()
{
    return QStringLiteral("Veltrana DMS");
}

TvApplicationFont::TvApplicationFont()
{
    Apply();
    if (MsgRouter)
        FSubscriptions.On(enLanguageChanged, [] { Apply(); });
    if (i18n)
        FCultureConnection = QObject::connect(&i18n->Localizer(), &TLocalizer::CultureChanged, [] { Apply(); });
}

TvApplicationFont::~TvApplicationFont()
{
    QObject::disconnect(FCultureConnection);
}

void TvApplicationFont::Apply()
{
    if (!i18n)
        return;
    const int lcid = TLocalizer::LCIDOfCulture(i18n->Localizer().Culture());
    QFont font = QApplication::font();
    const QString former = font.family();
    font.setFamily(Ti18n::FontNameOf(TI18nCodeHelper::CreateFromLCID(lcid)));
    QApplication::setFont(font);
    if (former == font.family())
        return;
    // A widget keeps the family it had when it was polished under the style sheet, or when it was
    // given a size or weight of its own (a heading, a bold caption): each such one takes the new
    // family, parents before their children, so that every open window follows at once.
    const auto follow = [&](QWidget* AWidget) {
        if (AWidget->font().family() != former)
            return;
        if (AWidget->testAttribute(Qt::WA_SetFont)) {
            QFont own = AWidget->font();
            own.setFamily(font.family());
            AWidget->setFont(own);
        } else {
            AWidget->setFont(QFont());   // what its parent or the application has
        }
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        follow(window);
        for (QWidget* child : window->findChildren<QWidget*>())
            follow(child);
    }
}
