/*
 * Adds a title bar to a window, or removes it, by making it an ordinary child widget and shifting
 * everything else in the window to make room. Update is the way in and may be called repeatedly:
 * the bar's presence among the window's children is the only record of the current state. Once
 * made, the bar lives off the window's events, which it watches through an event filter to follow
 * the width and repaint. The close button and dragging act on the window in return. ClientOrigin
 * reads back the margin Update sets, so both agree on where the client area begins.
 */
#include "QtTitleBar.h"
#include "QtWayland.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

QPoint ClientOrigin(const QWidget* parent)
{
    // A child panel gives (0, 0) even if it has margins, since only a window's margin makes room
    // for a bar.
    return parent && parent->isWindow() ? parent->contentsRect().topLeft() : QPoint();
}

// ---- QtTitleBar -------------------------------------------------------------------

QtTitleBar* QtTitleBar::Of(const QWidget* window)
{
    for (QObject* child : window->children())
        if (auto* bar = dynamic_cast<QtTitleBar*>(child))
            return bar;
    return nullptr;
}

void QtTitleBar::Update(QWidget* window, bool framed)
{
    QtTitleBar* bar = Of(window);
    const bool wanted = framed && OwnTitleBars();
    // Without this return a second call would add the bar's height to the margin again.
    if ((bar != nullptr) == wanted)
        return;
    // Signed, so one set of steps below serves both ways: a bar of 28 pixels gives +28 when added
    // and -28 when removed.
    int grow = 0;
    if (wanted) {
        bar = new QtTitleBar(window);
        grow = bar->height();
    } else {
        // The height must be read before the bar is deleted. Deleting it also takes it out of the
        // child list walked below.
        grow = -bar->height();
        delete bar;
        bar = nullptr;
    }
    // The client area moves down by the bar's height, and keeps its size.
    QMargins margins = window->contentsMargins();
    margins.setTop(margins.top() + grow);
    window->setContentsMargins(margins);
    // Deeper descendants move along with their parents, and child windows have positions of their
    // own on the screen, so both are left out.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != bar && !child->isWindow())
            child->move(child->pos() + QPoint(0, grow));
    // Both limits are read before either is changed. A maximum of QWIDGETSIZE_MAX means no limit
    // and a minimum of 0 means none was set, so those stay as they are.
    const int minimum = window->minimumHeight();
    const int maximum = window->maximumHeight();
    if (maximum < QWIDGETSIZE_MAX)
        window->setMaximumHeight(std::max(maximum + grow, minimum + grow));
    if (minimum > 0)
        window->setMinimumHeight(minimum + grow);
    if (window->testAttribute(Qt::WA_Resized))  // otherwise its layout gives it its size when shown
        window->resize(window->width(), window->height() + grow);
}

QtTitleBar::QtTitleBar(QWidget* window) : QWidget(window), FWindow(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFocusPolicy(Qt::NoFocus);
    // The desktop's font, in bold, whatever the window's own font is.
    QFont font = QApplication::font();
    font.setBold(true);
    // Marks every property as set explicitly; otherwise setFont would fill the unset ones from the
    // window's font.
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    setFixedHeight(fontMetrics().height() + 10);

    FClose = new QtCloseButton(this);
    connect(FClose, &QAbstractButton::clicked, this, [this] { FWindow->close(); });

    // A child gets no event of its own when its parent is resized, so the bar has to watch the
    // window.
    FWindow->installEventFilter(this);
    Follow();
    // A child added to a window already on screen stays hidden until it is shown.
    show();
}

void QtTitleBar::Follow()
{
    setGeometry(0, 0, FWindow->width(), height());
    // In a bar 28 high and 300 wide the button is 22 pixels square at x = 275, with 3 pixels free
    // above, below and to the right.
    const int side = height() - 6;
    FClose->setGeometry(width() - side - 3, 3, side, side);
    raise();
}

bool QtTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWindow) {
        switch (event->type()) {
        case QEvent::Resize:
            // Qt has stored the new size before it sends this event, so Follow already reads the
            // new width.
            Follow();
            break;
        case QEvent::ActivationChange:
        case QEvent::WindowTitleChange:
        case QEvent::PaletteChange:
            update();
            FClose->update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtTitleBar::paintEvent(QPaintEvent*)
{
    // The active window's bar in the scheme's selection colours, an inactive one in the
    // window's own, with a line under it.
    const bool active = FWindow->isActiveWindow();
    const QPalette& colours = palette();
    QPainter painter(this);
    painter.fillRect(rect(), colours.color(active ? QPalette::Highlight : QPalette::Window));
    if (!active) {
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    // Leaves 8 pixels free on either side of the title; a longer title ends in an ellipsis.
    const QRect text(8, 0, FClose->x() - 8 - 8, height());
    painter.setPen(colours.color(active ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(FWindow->windowTitle(), Qt::ElideRight, text.width()));
}

void QtTitleBar::mousePressEvent(QMouseEvent* event)
{
    // The window system moves the window while the button is held.
    if (event->button() == Qt::LeftButton && FWindow->windowHandle())
        FWindow->windowHandle()->startSystemMove();
    // Accepted for every button, so that the press does not travel on to the window underneath.
    event->accept();
}

// ---- QtCloseButton ----------------------------------------------------------------

QtCloseButton::QtCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("CloseButton"));
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Close"));
    setToolTip(QStringLiteral("Close"));
    // Makes Qt repaint the button when the pointer enters or leaves, which the underMouse test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

void QtCloseButton::paintEvent(QPaintEvent*)
{
    const bool active = window()->isActiveWindow();
    QColor ink = palette().color(active ? QPalette::HighlightedText : QPalette::WindowText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor shade = ink;
        shade.setAlpha(isDown() ? 90 : 45);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    // In proportion to the button, so the cross grows with the font: a width of 22 gives an inset
    // of 6.6 and a cross 8.8 wide.
    const qreal inset = width() * 0.3;
    const QRectF cross = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
