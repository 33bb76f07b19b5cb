#include "view/_v.Main.h"

#include <QWidget>

TvMain* vMain = nullptr;

TvMain::TvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("vMain"));
    setWindowTitle(QStringLiteral("VeltranaDMS"));
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
    if (!vMain)
        vMain = this;
}

TvMain::~TvMain()
{
    if (vMain == this)
        vMain = nullptr;
}
