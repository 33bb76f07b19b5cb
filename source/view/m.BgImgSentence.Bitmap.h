#pragma once
// The band with its bitmap: draws the background picture or colour and the text line with Qt.
#include "model/m.BgImgSentence.h"

#include <QImage>

class TBgImgSentenceBitmap : public TBgImgSentence
{
public:
    TBgImgSentenceBitmap(int ARgbW, int ARgbH) : TBgImgSentence(ARgbW, ARgbH) {}

    const QImage& BgBmp() const override { return FBgImg; }
    // The text font as the band draws it.
    QFont Font() const;

protected:
    void LoadBand(const QByteArray& APicture) override;
    QSize BandSize() const override { return FBgImg.size(); }
    void DrawSentence(const QRect& ARect, const QString& AText) override;
    QByteArray PlainColourPicture(int AWidth, int AHeight, TColor AColor) const override;

private:
    QImage FBgImg;
};

// Unit m.BgImgSentence: installs the factory the header/footer view model makes its bands with.
void BgImgSentenceInitialize();
void BgImgSentenceFinalize();
