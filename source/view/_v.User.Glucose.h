#pragma once

#include "view/mvw.vForm.h"

enum class TChartLayout;
class QLabel;
class QToolButton;
class TvmUserGlucose;

// The readings page: the logbook on the left, the chart-and-statistics layout on the right, and a
// header with the person's name or, for a meter no one has yet, the buttons that assign it.
class TvUserGlucose : public Tv<TvmUserGlucose>
{
    Q_OBJECT
public:
    explicit TvUserGlucose(QWidget* AOwner = nullptr);
    ~TvUserGlucose() override;

    QWidget* PanelLogBook() const { return FPanelLogBook; }
    QWidget* PanelView() const { return FPanelView; }

private:
    void BuildControlPanel();
    void BuildNewDeviceButtons();
    void BuildUserLabels();
    void BuildToolBars();
    QWidget* BuildSplitter();
    void ConnectViewModel();
    void Retranslate();
    void UserChanged();
    void GlucoseViewLoad(TChartLayout ALayout);
    void ButtonDeleteDataClick();

    QWidget* FPanelControl;
    QWidget* FButtonGroupNewDevice;
    QToolButton* FButtonCreateNewUser;
    QToolButton* FButtonAddExistsUser;
    QWidget* FPanelUserLabels;
    QLabel* FLabelUserName;
    QLabel* FLabelUserInfos;
    QWidget* FToolBarUserList;
    QToolButton* FButtonPrevious;
    QWidget* FToolBarExport;
    QToolButton* FButtonExportReport;
    QToolButton* FButtonExportExcel;
    QToolButton* FButtonExportCSV;
    QWidget* FToolBarDeleteData;
    QToolButton* FButtonDeleteData;
    QWidget* FPanelLogBook;
    QWidget* FPanelView;
};

// The global of the unit, set while the page exists.
extern TvUserGlucose* vUserGlucose;
