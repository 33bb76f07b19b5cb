#pragma once
// The band with its bitmap: draws the background picture or colour and the text line with Qt.
#include "model/m.BgImgSentence.h"

#include <QImage>

class TBgImgSentenceBitmap : public TBgImgSentence
{
public:
    // A valid ABox is the most the band's picture is decoded at (see PictureBox).
    TBgImgSentenceBitmap(int ARgbW, int ARgbH, QSize ABox = QSize()) : TBgImgSentence(ARgbW, ARgbH), FBox(ABox) {}

    const QImage& BgBmp() const override { return FBgImg; }
    // The text font as the band draws it.
    QFont Font() const;

protected:
    void LoadBand(const QByteArray& APicture) override;
    bool PictureReadable(const QByteArray& APicture) const override;
    QSize BandSize() const override { return FBgImg.size(); }
    void DrawSentence(const QRect& ARect, const QString& AText) override;
    QByteArray PlainColourPicture(int AWidth, int AHeight, TColor AColor) const override;

private:
    // The picture decoded, or a null image when it cannot be; the last one is kept, so that a
    // redraw for a changed setting does not decode it again.
    const QImage& Decoded(const QByteArray& APicture) const;

    QImage FBgImg;
    QSize FBox;
    mutable QByteArray FDecodedFrom;
    mutable QImage FDecoded;
};

// Unit m.BgImgSentence: installs the factory the header/footer view model makes its bands with.
void BgImgSentenceInitialize();
void BgImgSentenceFinalize();
