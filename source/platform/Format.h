#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Text formatting with the run-time library's rules: %[index:][-][width][.prec]type with the types
// d u x (upper-case hex) e f g n m s p and %%; precision on d/u/x is the minimum digit count
// ("%.2x" of 10 gives "0A"), on s the maximum length. Decimal separator is always ".".
// A specifier that does not match its argument raises EConvertError.
QString Format(const QString& fmt, const QVariantList& args);
