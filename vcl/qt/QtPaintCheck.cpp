#include "QtPaintCheck.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

bool WindowsCanBePainted()
{
    QWindow window;  // created natively but never shown
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(1, 1);
    window.create();
    QBackingStore store(&window);
    store.resize(QSize(1, 1));
    // Where the buffer has no format Qt can draw on, beginPaint warns about an inactive
    // painter: that is the very fault asked about here, and the caller reports it in its own words.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) {});
    store.beginPaint(QRegion(0, 0, 1, 1));
    const QPaintDevice* device = store.paintDevice();
    const bool canPaint = device && device->paintEngine();
    store.endPaint();
    qInstallMessageHandler(previous);
    return canPaint;
}

void RequirePaintableDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() > 8 || WindowsCanBePainted())
        return;
    std::fprintf(stderr,
                 "%s: cannot draw windows on this display of %d bits per pixel; "
                 "use a display of 16 bits or more\n",
                 qPrintable(QCoreApplication::applicationName()), screen->depth());
    std::exit(1);
}
