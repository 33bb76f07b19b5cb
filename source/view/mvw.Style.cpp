/*
 * Applies the program's single named style. It builds the path of the style sheet for the name.
 * Only when the name is Light and that file opens does it switch the whole application to the
 * Fusion style, a fixed light palette and the sheet's text, and record the name as an application
 * property.
 */
#include "view/mvw.Style.h"

#include "view/mvw.Application.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>

namespace {

// Builds the light palette from shared text, window, accent and muted colours, giving each role a
// colour; the disabled text roles take the muted colour, so greyed-out controls look it.
QPalette LightPalette()
{
    QPalette p;
    const QColor text(0x1E, 0x25, 0x30), window(0xF5, 0xF7, 0xFA), base(Qt::white), accent(0x1A, 0x6C, 0xD2);
    const QColor disabled(0x9A, 0xA3, 0xAE);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF6, 0xFA));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xFB, 0xFC, 0xFD));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xE4, 0xE8, 0xED));
    p.setColor(QPalette::Mid, QColor(0xC0, 0xC8, 0xD2));
    p.setColor(QPalette::Dark, QColor(0x9A, 0xA3, 0xAE));
    p.setColor(QPalette::Shadow, QColor(0x60, 0x68, 0x72));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

} // namespace

bool ApplyStyle(const QString& name, bool showError, const QString& folder)
{
    QFile sheet(folder + '/' + name + QStringLiteral(".qss"));
    // Any other name fails before the file is even tried, so a .qss file of another name in the
    // folder is never used.
    if (name != QLatin1String("Light") || !sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (showError)
            QMessageBox::critical(nullptr, ApplicationTitle(), QStringLiteral("Style '%1' not found").arg(name));
        return false;
    }
    // The style goes first, because switching styles resets the application palette; the palette
    // follows it and the sheet comes last.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(LightPalette());
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The applied name stays readable later through the application's "veltranaStyle" property.
    qApp->setProperty("veltranaStyle", name);
    return true;
}
