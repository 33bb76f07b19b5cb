#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

using TColor = qint32;   // $00BBGGRR; system colours have the high byte $FF

enum class TSequentialIdx { siExist, siAdd, siInsert };

// A list of text lines with the run-time library's name=value rules: names are compared without
// regard to case, "=" separates name and value, and writing an empty value removes the line.
// Each line may carry one non-owned object pointer.
class TStringList
{
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);

    int Count() const { return static_cast<int>(FLines.size()); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    const QString& operator[](int index) const;
    void SetStrings(int index, const QString& AValue);
    void* Objects(int index) const;
    void SetObjects(int index, void* object);

    int Add(const QString& line);
    int AddObject(const QString& line, void* object);
    void AddStrings(const TStringList& other);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear();
    void Sort();   // case-sensitive ordinal order

    int IndexOf(const QString& line) const;       // case-insensitive, as the library's lists
    int IndexOfName(const QString& name) const;
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& AValue);

    // Lines each followed by CR LF; reading accepts CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);
    // Lines joined by "," (quoted where they hold a comma, blank or quote), as the library does.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    const QStringList& Lines() const { return FLines; }

    bool operator==(const TStringList& other) const { return FLines == other.FLines; }

    // Typed name=value access.
    bool GetB(const QString& name) const;
    void SetB(const QString& name, bool AValue);
    TColor GetColor(const QString& name) const;
    void SetColor(const QString& name, TColor AValue);
    TDateTime GetD(const QString& name) const;
    void SetD(const QString& name, TDateTime AValue);
    int GetI(const QString& name) const;
    void SetI(const QString& name, int AValue);
    QString GetS(const QString& name) const { return Values(name); }
    void SetS(const QString& name, const QString& AValue) { SetValues(name, AValue); }
    int AddFmt(const QString& fmt, const QVariantList& args);
    bool Exists(const QString& key) const { return IndexOfName(key) >= 0; }
    bool KeyExists(const QString& key) const { return Exists(key); }
    bool KeysExists(const QStringList& keys) const;
    bool KeysExists(const QStringList& keys, QStringList& missing) const;
    int Integers(const QString& name) const;
    QString MergeString() const { return FLines.join(QString()); }
    int O(const QString& name, void* object) { return AddObject(name, object); }
    TSequentialIdx SequentialIdx(const QString& s, int& index) const;
    void TryDelete(const QString& AValue);
    void PriorityS(const QString& name, const QString& AValue);

private:
    void CheckIndex(int index) const;
    QStringList FLines;
    std::vector<void*> FObjects;
};

// Colour text: the standard colour name when the value has one, else "$" and eight hex digits.
QString ColorToString(TColor color);
// Accepts a colour name (any case), a decimal integer or "$" hex; anything else raises EConvertError.
TColor StringToColor(const QString& text);
