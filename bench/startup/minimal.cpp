// The floor for the start-up benchmark: the least a Qt Widgets program does to put a
// window with some text on screen - a QApplication, one window of the main window's size,
// centred the same way, with a label; shown, painted by the event loop, closed by the
// window manager.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Finestra minima"));
    window.setFixedSize(314, 114);
    auto* label = new QLabel(QStringLiteral("Esegue la ricerca dei numeri primi"), &window);
    label->setGeometry(8, 8, 265, 16);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->geometry()));
    window.show();
    return QApplication::exec();
}
