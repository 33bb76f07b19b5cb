/*
 * Docks the form registered under a class name into a target widget, and undocks every form that
 * is a direct child of a target so that removing a layout does not free them.
 */
#include "view/_v.Glucose.Layout.h"

#include "view/mvw.vForm.h"

#include <QWidget>

void GlucoseLayoutPlace(const QString& AClassName, QWidget* ATarget)
{
    if (TvForm::ExistsForms(AClassName))
        TvForm::PlaceOn(TvForm::GetFormsFormName(AClassName), ATarget);
}

void GlucoseLayoutRelease(QWidget* ATarget)
{
    if (!ATarget)
        return;
    for (QWidget* child : ATarget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* form = dynamic_cast<TvForm*>(child))
            TvForm::Undock(form);
}
