#pragma once

#include "viewmodel/vm.Glucose.ExportDlg.Row.h"

#include <QByteArray>

// Comma-separated text: one line per reading, four quoted fields, CR LF after every line, no
// header and no BOM, in the given code page. A quote inside a field is doubled.
// ARowCount is how many rows to make room for.
QByteArray CsvDocument(const TExportRowSource& ARows, qsizetype ARowCount, const QByteArray& ACodePage);
