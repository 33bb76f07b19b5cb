#pragma once
// The statistics grid's drawing: a header whose last columns sit under one group caption, and
// cells written in the colour their dynamic style gives.
#include <QHeaderView>
#include <QString>
#include <QStyledItemDelegate>

// Columns First .. Last share a caption band above their own captions.
class TGroupedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TGroupedHeaderView(QWidget* AParent = nullptr);

    void SetGroup(int AFirst, int ALast, const QString& ACaption);
    const QString& GroupCaption() const { return FCaption; }
    // The band over the group, in the header's coordinates.
    QRect GroupRect() const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;

private:
    bool InGroup(int ALogicalIndex) const { return ALogicalIndex >= FFirst && ALogicalIndex <= FLast; }

    int FFirst = -1;
    int FLast = -1;
    QString FCaption;
};

// Text right-aligned, in the cell's style colour (TGridRole::Foreground) and bold in the columns
// asked for.
class TAnalyserCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TAnalyserCellDelegate(QObject* AParent = nullptr) : QStyledItemDelegate(AParent) {}
    void SetBoldColumn(int AColumn) { FBoldColumn = AColumn; }

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;

private:
    int FBoldColumn = -1;
};
