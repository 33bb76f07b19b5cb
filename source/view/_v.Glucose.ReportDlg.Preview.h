#pragma once
// The report's preview: the prepared page in a scroll area, at the page's width, as a whole page
// or at a zoom factor. A click on an object with a hint is handed on by the object's name.
#include <QScrollArea>

#include <functional>

class TReportPage;

enum class TReportZoomMode { PageWidth, WholePage, Factor };

class TReportPreview : public QScrollArea
{
    Q_OBJECT
public:
    explicit TReportPreview(QWidget* AParent = nullptr);

    void SetPage(const TReportPage* APage);
    TReportZoomMode ZoomMode() const { return FMode; }
    void SetZoomMode(TReportZoomMode AMode);
    // Below 0.25 the factor is 0.25; sets the mode Factor.
    void SetZoom(double AFactor);
    // The factor the page is shown at now.
    double Zoom() const;
    // Redraws the page (after it was prepared again).
    void Refresh();
    // Scrolls by page units (positive: down).
    void ScrollBy(int AUnits);

    std::function<void(const QString&)> OnClickObject;
    // The factor changed with the preview's size.
    std::function<void()> OnZoomChanged;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    class TPageView;
    void Relayout();

    const TReportPage* FPage = nullptr;
    TPageView* FView;
    TReportZoomMode FMode = TReportZoomMode::PageWidth;
    double FFactor = 1.0;
};
