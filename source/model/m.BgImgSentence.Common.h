#pragma once
// What the report's header and footer bands share: their enumerations and text forms, where their
// pictures live and their built-in settings.
#include <QSize>
#include <QString>
#include <QStringList>

enum class TBackgroundKind : int { bkImage = 0, bkColor = 1 };
enum class TVerticalAlign : int { vaTop, vaCenter, vaBottom };
enum class THorizontalAlign : int { haLeft, haCenter, haRight };

// A set of font styles, one bit each, in the order of their names.
enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u, fsUnderline = 4u, fsStrikeOut = 8u };
using TFontStyles = unsigned;

// "fsBold,fsItalic", in enumeration order; "" for none.
QString FontStylesToStr(TFontStyles AStyles);
// Each comma-separated name that is a style name adds that style; others are ignored.
TFontStyles StrToFontStyles(const QString& AText);

QString VerticalAlignToStr(TVerticalAlign AValue);
QString HorizontalAlignToStr(THorizontalAlign AValue);
// False for a text that is no enumerator name (AValue unchanged).
bool StrToVerticalAlign(const QString& AText, TVerticalAlign& AValue);
bool StrToHorizontalAlign(const QString& AText, THorizontalAlign& AValue);

// The folder of the pictures the person chose (the data folder), with a trailing "/".
QString ExeDir();
// The folder of the default pictures that ship with the program, with a trailing "/".
QString DefaultImgDir();
// "Header.bmp" in ExeDir() when it exists, else the shipped "HeaderDefault.bmp".
QString HeaderImgFileName();
QString FooterImgFileName();
QString HeaderDefaultImgFileName();
QString FooterDefaultImgFileName();
// Where the person's pictures are written.
QString HeaderUserImgFileName();
QString FooterUserImgFileName();

// The most a band's picture is decoded at: twice the frame the report draws it in, which is the
// size of the shipped pictures. A bigger picture is reduced to fit when it is read.
QSize HeaderPictureBox();
QSize FooterPictureBox();

// The built-in settings texts of the two bands (CR LF after every line).
QString HeadDefaultSettings();
QString FootDefaultSettings();
// The eleven keys a settings text must hold, in their stored order.
const QStringList& BgImgSentenceKeys();
