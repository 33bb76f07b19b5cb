#pragma once
// What poppler says while it reads a PDF: pdftoppm draws its pages and pdftotext reads its text, and
// a sound file gets no word from either on the error stream.
#include "support/TestWait.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString PopplerComplaints(const QString& AFile)
{
    const QString prefix = QDir::current().absoluteFilePath(QStringLiteral("poppler"));
    QString said;
    const QStringList runs[] = {
        {QStringLiteral("pdftoppm"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            AFile, prefix},
        {QStringLiteral("pdftotext"), AFile, QDir::current().absoluteFilePath(QStringLiteral("poppler.txt"))}};
    for (const QStringList& run : runs) {
        QProcess p;
        p.start(run.front(), run.mid(1));
        if (!p.waitForFinished(kTestRunWaitMs) || p.exitCode() != 0)
            said += run.front() + QStringLiteral(" failed\n");
        said += QString::fromUtf8(p.readAllStandardError());
    }
    return said;
}
