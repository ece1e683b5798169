#pragma once
// The program's own title bar, for framed windows on Wayland compositors that draw no frames.
//
// On Wayland a window's frame is drawn either by the compositor (server-side: KWin, sway,
// which offer the xdg-decoration protocol) or by the client. Where the client draws it, Qt
// draws its own title bar, always with minimise and maximise buttons, whatever the window
// asks for. There the program turns Qt's off and puts this bar at the top of each framed
// window instead: the window's title, a close button, and dragging it moves the window.
// Nothing else: no minimise, no maximise, no resizing. The window's client area starts
// below it (the window's top contents margin), so it keeps its size and the window grows
// by the bar's height. Where the compositor draws frames, Qt asks it for them and the
// program draws nothing; elsewhere (X11) the window manager draws the frame.

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>

// Where the client area of `parent` starts inside it: below the title bar of a window that
// has one, else at its top left.
QPoint ClientOrigin(const QWidget* parent);

class QtTitleBar : public QWidget {
public:
    // Gives `window` a title bar when `framed` and the window system needs one, or takes it
    // away; the client area keeps its size either way.
    static void Update(QWidget* window, bool framed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit QtTitleBar(QWidget* window);
    static QtTitleBar* Of(const QWidget* window);
    void Follow();  // as wide as the window, the close button at the right end

    QWidget* FWindow;
    QAbstractButton* FClose;
};

// The close button: an × in the title's colour; clicking it closes the window as the
// window manager's close button would.
class QtCloseButton : public QAbstractButton {
public:
    explicit QtCloseButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
