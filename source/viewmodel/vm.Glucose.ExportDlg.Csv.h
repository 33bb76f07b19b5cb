#pragma once

#include "viewmodel/vm.Glucose.ExportDlg.Row.h"

#include <QByteArray>

// Comma-separated text: one line per reading, four quoted fields, CR LF after every line, no
// header and no BOM, in the given code page. A quote inside a field is doubled.
QByteArray CsvDocument(const TExportRows& ARows, const QByteArray& ACodePage);
