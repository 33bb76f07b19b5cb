/*
 * Builds the About box by hand at fixed pixel positions, fills in the version and the home page's
 * host from the view model, and lays the labels out again in Retranslate each time the language
 * changes. The home-page label is styled as a link, and the dialog's event filter turns a
 * left-button release on it into the view model's KVBHomeOpen. Open handles the whole life of one
 * box: it creates it, centres it on the main window, runs it modally and deletes it.
 */
#include "view/_v.AboutDlg.h"

#include "view/_v.Main.Pictures.h"
#include "view/_v.Main.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.About.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

// Creates a label owned by AForm at a fixed position. The object name is how Retranslate finds the
// logo, name and maker labels again with findChild, since they have no field.
QLabel* Label(QWidget* AForm, const char* AName, int ALeft, int ATop, const QString& AText = QString())
{
    auto* label = new QLabel(AText, AForm);
    label->setObjectName(QString::fromLatin1(AName));
    label->move(ALeft, ATop);
    return label;
}

} // namespace

TvAboutDlg::TvAboutDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vAboutDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(356, 238);

    auto* image = Label(this, "Image1", 24, 17);
    image->setPixmap(ProductLogo());
    image->resize(258, 40);
    Label(this, "Label1", 24, 71, QStringLiteral("Veltrana\u00AE DMS"));
    FLabelVersion = Label(this, "LabelVersion", 112, 71);
    Label(this, "Label4", 24, 90, QStringLiteral("Blood-glucose data management for meters of Veltrana."));
    FLabel2 = Label(this, "Label2", 24, 139);
    FLabelKVBUrl = Label(this, "LabelKVBUrl", 24, 158);
    QFont url = FLabelKVBUrl->font();
    url.setUnderline(true);
    FLabelKVBUrl->setFont(url);
    QPalette palette = FLabelKVBUrl->palette();
    // The link takes the palette's highlight colour as its text colour, so it follows the active
    // palette rather than a fixed colour.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    FLabelKVBUrl->setPalette(palette);
    FLabelKVBUrl->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the dialog filters the label's events and treats a release
    // as the click.
    FLabelKVBUrl->installEventFilter(this);
    FButton1 = new QPushButton(this);
    FButton1->setObjectName(QStringLiteral("Button1"));
    FButton1->setGeometry(263, 198, 75, 25);
    FButton1->setDefault(true);
    // OK ends the modal loop with mrOk; Open does not look at the result.
    connect(FButton1, &QPushButton::clicked, this, [this] { done(mrOk); });

    // FormCreate
    FLabelVersion->setText(Getvm()->GetVesion());
    // Only the host part of the home page address is shown, not its scheme or path.
    FLabelKVBUrl->setText(QUrl(TvmAbout::HomepageAddress()).host());
    // Every caption, and every position that depends on a caption's width, is set in Retranslate
    // rather than here.
    FollowLanguage(this, [this] { Retranslate(); });
}

void TvAboutDlg::Retranslate()
{
    setWindowTitle(vTr("About"));
    FLabel2->setText(vTr("Provided by Veltrana."));
    FButton1->setText(vTr("Ok"));
    ensurePolished();   // the sizes below are those of the style
    // adjustSize fits every label to its text, and that includes the logo label, so the logo is
    // set back to 258 by 40 just after.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    // The logo keeps its own size.
    if (auto* image = findChild<QLabel*>(QStringLiteral("Image1")))
        image->resize(258, 40);
    // The lines about the maker wrap inside the form; the version keeps clear of the name, whose
    // width depends on the language's font.
    QLabel* maker = findChild<QLabel*>(QStringLiteral("Label4"));
    for (QLabel* label : {maker, FLabel2}) {
        label->setWordWrap(true);
        // The width is the single-line text width plus 2, capped at the form width less the
        // label's left inset on both sides. For example, at x 24 in the 356-wide form the cap is
        // 308, and heightForWidth then gives the wrapped height at that width.
        const int width = std::min(label->fontMetrics().horizontalAdvance(label->text()) + 2, this->width() - 2 * label->x());
        label->resize(width, label->heightForWidth(width));
    }
    // Label2 goes 10 pixels under the maker line's bottom but never above its designed top of 139.
    // The link goes 5 pixels under Label2 with a floor of 158, so a wrapped line pushes both of
    // them down.
    FLabel2->move(FLabel2->x(), std::max(139, maker->geometry().bottom() + 10));
    FLabelKVBUrl->move(FLabelKVBUrl->x(), std::max(158, FLabel2->geometry().bottom() + 5));
    if (auto* name = findChild<QLabel*>(QStringLiteral("Label1")))
        FLabelVersion->move(std::max(112, name->geometry().right() + 7), FLabelVersion->y());
    FButton1->resize(std::max(75, FButton1->sizeHint().width()), 25);
    // The button is at least 75 wide, or wider if its caption needs it, and its right edge stays
    // 18 pixels from the form's right edge.
    FButton1->move(width() - 18 - FButton1->width(), FButton1->y());
    FLabelKVBUrl->setAccessibleName(FLabelKVBUrl->text());
    AccessibleNamesFromCaptions(this);
}

bool TvAboutDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only a left-button release on the link label is taken and consumed; every other event goes
    // on to the base filter.
    if (AWatched == FLabelKVBUrl && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        LabelKVBUrlClick();
        return true;
    }
    return TvDlg::eventFilter(AWatched, AEvent);
}

void TvAboutDlg::LabelKVBUrlClick() { Getvm()->KVBHomeOpen(); }

void TvAboutDlg::Open()
{
    // Held by QPointer: something run inside the modal loop may free it first.
    QPointer<TvAboutDlg> dialog = new TvAboutDlg();
    CenterOn(dialog, vMain);
    dialog->ShowModal();
    // If the box was freed during ShowModal, the QPointer is null, and deleting null does nothing.
    delete dialog.data();
}
