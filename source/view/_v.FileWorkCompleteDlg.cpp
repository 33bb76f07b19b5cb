/*
 * After a file has been written, shows where it went and offers buttons that have the view model
 * open the file or its folder. The path label has a fixed width of 423. ShowPath fits the native
 * path into that width with PathForWidth after every retranslation and every resize, and keeps the
 * whole path as the tooltip. Retranslate sets every caption and then fixes the form at its
 * layout's hint, but no smaller than 532 by 111. Opne runs one dialog modally and deletes it
 * afterwards.
 */
#include "view/_v.FileWorkCompleteDlg.h"

#include "view/_v.Main.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"

#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The file name stays whole: the folder part gives way first, and a name wider than the label runs
// on over further lines.
QString PathForWidth(const QFontMetrics& AMetrics, const QString& APath, int AWidth)
{
    // cut is the index just after the last separator, or 0 when there is none; in that case folder
    // is empty and name is the whole path.
    const qsizetype cut = APath.lastIndexOf(QDir::separator()) + 1;
    const QString folder = APath.left(cut);
    const QString name = APath.mid(cut);
    if (AMetrics.horizontalAdvance(APath) <= AWidth)
        return APath;
    // First try: shorten the folder in the middle to the room left beside the whole name. When the
    // name alone is wider than the label, the room is negative and this try fails if the result is
    // empty or still too wide.
    const int room = AWidth - AMetrics.horizontalAdvance(name);
    const QString shortFolder = AMetrics.elidedText(folder, Qt::ElideMiddle, room);
    if (!shortFolder.isEmpty() && AMetrics.horizontalAdvance(shortFolder + name) <= AWidth)
        return shortFolder + name;
    // Second try: the folder on a line of its own, shortened in the middle to the full width, with
    // the name wrapped on the lines below.
    QStringList lines;
    if (!folder.isEmpty())
        lines << AMetrics.elidedText(folder, Qt::ElideMiddle, AWidth);
    // Broken after a space where the line has one, else where the width ends.
    QString line;
    for (const QChar c : name) {
        if (!line.isEmpty() && AMetrics.horizontalAdvance(line + c) > AWidth) {
            const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
            // For example, when "ab cd" cannot take the next character, the space at 2 gives the
            // line "ab ", and "cd" carries over. A space at index 0, or no space at all, breaks
            // the line at its full length.
            const qsizetype at = space > 0 ? space + 1 : line.size();
            lines << line.left(at);
            line = line.mid(at);
        }
        line += c;
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TvFileWorkCompleteDlg::TvFileWorkCompleteDlg(QWidget* AOwner) : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vFileWorkCompleteDlg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    BuildMessage();
    BuildButtons();
    LayOut();
    ConnectSignals();
    FollowLanguage(this, [this] { Retranslate(); });
    // Enter presses Close unless another button has focus and handles it.
    FButtonClose->setDefault(true);
}

// What was written, and where.
void TvFileWorkCompleteDlg::BuildMessage()
{
    FLabel1 = new QLabel(this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    QFont bold = FLabel1->font();
    bold.setBold(true);
    FLabel1->setFont(bold);
    FLabel2 = new QLabel(this);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    FLabelPath = new QLabel(this);
    FLabelPath->setObjectName(QStringLiteral("LabelPath"));
    FLabelPath->setFixedWidth(423);
    // PlainText shows the path literally, even if the file name looks like rich-text markup.
    FLabelPath->setTextFormat(Qt::PlainText);
    FLabelPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TvFileWorkCompleteDlg::BuildButtons()
{
    FButtonOpen = new QPushButton(this);
    FButtonOpen->setObjectName(QStringLiteral("ButtonOpen"));
    FButtonOpenFolder = new QPushButton(this);
    FButtonOpenFolder->setObjectName(QStringLiteral("ButtonOpenFolder"));
    FButtonClose = new QPushButton(this);
    FButtonClose->setObjectName(QStringLiteral("ButtonClose"));
}

void TvFileWorkCompleteDlg::LayOut()
{
    auto* path = new QHBoxLayout;
    path->addWidget(FLabel2);
    path->addWidget(FLabelPath);
    path->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FButtonOpen);
    buttons->addWidget(FButtonOpenFolder);
    buttons->addWidget(FButtonClose);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(16, 10, 16, 10);
    form->addWidget(FLabel1);
    form->addLayout(path);
    form->addStretch(1);
    form->addLayout(buttons);
}

void TvFileWorkCompleteDlg::ConnectSignals()
{
    // After the view model has opened the file or the folder, the dialog ends with mrOk; Opne does
    // not look at the result.
    connect(FButtonOpen, &QPushButton::clicked, this, Guarded([this] {
        Getvm()->Open();
        done(mrOk);
    }));
    connect(FButtonOpenFolder, &QPushButton::clicked, this, Guarded([this] {
        Getvm()->OpenFolder();
        done(mrOk);
    }));
    connect(FButtonClose, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TvFileWorkCompleteDlg::FormShow() { FButtonClose->setFocus(); }

void TvFileWorkCompleteDlg::Retranslate()
{
    setWindowTitle(vTr("Operation complete"));
    FLabel1->setText(vTr("Operation complete"));
    FLabel2->setText(vTr("Path:"));
    FButtonOpen->setText(vTr("Open"));
    FButtonOpenFolder->setText(vTr("Open Folder"));
    FButtonClose->setText(vTr("Close"));
    AccessibleNamesFromCaptions(this);
    // A longer translation widens the form rather than being cut; measured under the style.
    ensurePolished();
    ShowPath();
    // Each dimension is the larger of the layout's total hint and 532 by 111. Fixing the size may
    // resize the form, and resizeEvent then fits the path again.
    setFixedSize(layout()->totalSizeHint().expandedTo(QSize(532, 111)));
}

void TvFileWorkCompleteDlg::ShowPath()
{
    // The path is shown with native separators, so the QDir::separator search in PathForWidth
    // splits it correctly.
    const QString path = QDir::toNativeSeparators(Getvm()->FileName());
    FLabelPath->setToolTip(path);
    FLabelPath->setText(PathForWidth(FLabelPath->fontMetrics(), path, FLabelPath->width()));
}

void TvFileWorkCompleteDlg::resizeEvent(QResizeEvent* AEvent)
{
    TvDlg::resizeEvent(AEvent);
    // The path is fitted again after every resize, including the one that setFixedSize causes.
    ShowPath();
}

void TvFileWorkCompleteDlg::Opne()
{
    QPointer<TvFileWorkCompleteDlg> dialog = new TvFileWorkCompleteDlg();
    CenterOn(dialog, vMain);
    dialog->ShowModal();
    // If the dialog was freed while it ran, the QPointer is null, and deleting null does nothing.
    delete dialog.data();
}
