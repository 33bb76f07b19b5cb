#pragma once
// The statistics grid's drawing: a header whose last columns sit under one group caption, with
// captions that may take two lines or a smaller font, and cells written in the colour their
// dynamic style gives.
#include <QFont>
#include <QHeaderView>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

// Columns First .. Last share a caption band above their own captions.
class TGroupedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TGroupedHeaderView(QWidget* AParent = nullptr);

    void SetGroup(int AFirst, int ALast, const QString& ACaption);
    const QString& GroupCaption() const { return FCaption; }
    int GroupFirst() const { return FFirst; }
    int GroupLast() const { return FLast; }
    // The band over the group, in the header's coordinates.
    QRect GroupRect() const;

    // The font every caption is drawn in and the lines a column's caption may take.
    void SetCaptionLayout(const QFont& AFont, int ALines);
    const QFont& CaptionFont() const { return FCaptionFont; }
    // Where a column's caption is drawn, in the header's coordinates.
    QRect CaptionRect(int ALogicalIndex) const;
    // The width a caption takes in the caption font when it may take ALines lines, padding
    // included.
    int CaptionWidth(const QString& ACaption, int ALines) const;
    int CaptionWidth(const QString& ACaption, int ALines, const QFont& AFont) const;
    // The header's height with its captions in AFont and its sections AWidths wide.
    int HeightFor(const QFont& AFont, const std::vector<int>& AWidths) const;

    QSize sizeHint() const override;
    // After the sections changed their widths: the view takes the header's height again.
    void HeightFollow();

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
    QSize sectionSizeFromContents(int ALogicalIndex) const override;

private:
    bool InGroup(int ALogicalIndex) const { return ALogicalIndex >= FFirst && ALogicalIndex <= FLast; }
    int BandHeight() const { return BandHeight(FCaptionFont); }
    int BandHeight(const QFont& AFont) const;
    QString Caption(int ALogicalIndex) const;
    void PaintCell(QPainter* APainter, const QRect& ARect, int ALogicalIndex, const QString& AText) const;

    int FFirst = -1;
    int FLast = -1;
    QString FCaption;
    QFont FCaptionFont;
    int FLines = 1;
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
