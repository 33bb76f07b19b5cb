/*
 * Maps a meter's model byte to its single measurement category and its link kind, and writes a
 * category set out as text.
 */
#include "device/mDevice.Common.h"

#include "platform/Format.h"

#include <QStringList>

TModelCategory ModelCategories(uint8_t modelByte)
{
    const TQXModel model = ModelFromByte(modelByte);
    TModelCategory out;
    // The lists are tried in this order and the first match wins, so exactly one category bit is
    // set.
    if (ModelIn(model, BGModels))
        out.Categories = 1u << dcBG;
    else if (ModelIn(model, GODModels))
        out.Categories = 1u << dcGOD;
    else if (ModelIn(model, GDHModels))
        out.Categories = 1u << dcGDH;
    else if (ModelIn(model, HbA1cModels))
        out.Categories = 1u << dcHbA1c;
    else
        throw ECaterizeNotMatch(Format("Model[%x] can not matches Caterize", {int(modelByte)}));

    // This is checked after the category, so a byte with neither a category nor a link raises
    // ECaterizeNotMatch.
    out.CommunicationType = (ModelIn(model, CableModels) || ModelIn(model, NfcModels)) ? 1 : 0;
    if (out.CommunicationType == 0)
        throw ECommunicationTypeNotMatch(Format("Model[%x] can not matches CommunicationType", {int(modelByte)}));
    return out;
}

QString CategoriesToStr(const TModelCategory& category)
{
    // names[c] is indexed by the enumerator's own ordinal, the same ordinal that picks its bit in
    // Has.
    static const char* const names[] = {"GOD", "GDH", "HbA1c", "BG"};
    QStringList parts;
    for (int c = dcGOD; c <= dcBG; ++c)
        if (category.Has(static_cast<TDeviceCaterize>(c)))
            parts << QString::fromLatin1(names[c]);
    return parts.join(QLatin1Char(','));
}
