#pragma once
// The report page: the template's objects, prepared with their values and pictures, drawn on any
// QPainter (preview, printer, PDF, picture) by one routine.
#include "view/_v.Glucose.ReportDlg.Template.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

class TReportPage
{
public:
    explicit TReportPage(std::vector<TReportObject> AObjects = ReportTemplate());

    // The value of a variable named in a memo's text.
    std::function<QString(const QString&)> OnGetValue;
    // Runs for each object as it is prepared (font and picture are set here).
    std::function<void(TReportObject&)> OnBeforePrint;

    // The template object of that name; null when there is none. Changes show at the next Prepare.
    TReportObject* Find(const QString& AName);
    // Fills the variables and pictures afresh.
    void Prepare();
    bool Prepared() const { return FPrepared; }
    const std::vector<TReportObject>& PreparedObjects() const { return FPage; }
    const TReportObject* PreparedObject(const QString& AName) const;

    // Draws the prepared page with one page unit = one painter unit, from the origin.
    void Paint(QPainter& APainter) const;
    // Draws it scaled into ATarget (painter units).
    void PaintOn(QPainter& APainter, const QRectF& ATarget) const;
    // The page as a picture at ADpi dots per inch, on white.
    QImage Render(double ADpi) const;
    // The topmost object with a hint at a point of the page; empty for none.
    QString ObjectWithHintAt(const QPointF& APagePoint) const;

    // A memo's text with every "[name]" replaced by its value.
    static QString Expand(const QString& AText, const std::function<QString(const QString&)>& AGetValue);

private:
    std::vector<TReportObject> FTemplate;
    std::vector<TReportObject> FPage;
    bool FPrepared = false;
};
