#pragma once

#include <QByteArray>
#include <QString>

// The desktop's "ANSI" code page of a Windows locale identifier: CP949 for Korean, CP936 for
// Simplified Chinese, CP1252 for the Latin-script languages.
QByteArray AnsiCodePageOf(int ALCID);

// AText in the code page (an iconv name). A character the code page cannot hold becomes "?" and
// the conversion carries on, so the result always holds every character of the text.
// Raises Exception when iconv does not know the code page.
QByteArray EncodeToCodePage(const QString& AText, const QByteArray& ACodePage);

// Whether the code page writes ASCII as ASCII: the pages AnsiCodePageOf gives, and UTF-8.
bool KeepsAscii(const QByteArray& ACodePage);
