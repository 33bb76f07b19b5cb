#pragma once

#include "viewmodel/vm.Glucose.ExportDlg.Row.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// An XML spreadsheet (the 2003 SpreadsheetML): one row of four text cells per reading, UTF-8
// without BOM, CR LF between lines and nothing after the closing tag. ACreated and ASaved are the
// document's two time stamps; ARowCount is how many rows to make room for.
QByteArray ExcelDocument(const TExportRowSource& ARows, qsizetype ARowCount, const QDateTime& ACreated, const QDateTime& ASaved);

// A local time as XML-schema dateTime: "2024-03-01T12:00:00.000+02:00", "Z" for offset 0.
QString XmlDateTime(const QDateTime& AValue);
// Text for element content: "&", "<" and ">" as entities; characters XML cannot hold are left out.
QString XmlEscaped(const QString& AText);
