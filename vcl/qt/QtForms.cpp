// The peers of the windows and of the application object.
#include "QtControl.h"
#include "QtDisplay.h"
#include "QtPaintCheck.h"
#include "QtTitleBar.h"
#include "QtWayland.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Ends a wait when the window system exposes the window (the exposure then goes on to paint it).
class ExposureWait : public QObject {
public:
    ExposureWait(QWindow& window, QEventLoop& loop) : FWindow(window), FLoop(loop) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &FWindow && event->type() == QEvent::Expose && FWindow.isExposed())
            FLoop.quit();
        return false;
    }

private:
    QWindow& FWindow;
    QEventLoop& FLoop;
};

// Runs the toolkit's events, keyboard and mouse input left queued, until the window system has
// exposed the visible window (the exposure paints it) or a second has passed.
void WaitUntilExposed(QWidget& widget)
{
    QWindow* window = widget.windowHandle();
    if (!widget.isVisible() || !window || window->isExposed())
        return;
    QEventLoop loop;
    const ExposureWait exposure(*window, loop);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class QtForm : public QtWinControl<QWidget, TFormPeer> {
public:
    explicit QtForm(TFormEvents& events) : QtWinControl(events, nullptr), FFormEvents(&events)
    {
        setFocusPolicy(Qt::NoFocus);  // a click on the window itself leaves the focus where it is
        hide();                       // a form is shown only when asked
    }

    void Detach() override
    {
        QtWinControl::Detach();
        FFormEvents = nullptr;
    }

    String Text() const override { return FromQString(windowTitle()); }
    void SetText(const String& text) override { setWindowTitle(ToQString(text)); }
    void SetTabStop(bool) override {}  // a window is never a tab stop

    // A window's bounds are those of its client area, below the program's own title bar
    // where it has one (see QtTitleBar.h).
    TRect BoundsRect() const override
    {
        const QRect client = contentsRect().translated(geometry().topLeft());
        return Bounds(client.x(), client.y(), client.width(), client.height());
    }

    void SetBounds(const TRect& r) override
    {
        setGeometry(ToQRect(r).marginsAdded(contentsMargins()));
    }

    void SetWindowStyle(TFormBorderStyle border, TFormStyle style, bool mainWindow) override
    {
        Qt::WindowFlags flags = Qt::Window;
        if (border == bsNone)
            flags |= Qt::FramelessWindowHint;
        else
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowCloseButtonHint;
        if (!mainWindow)
            flags |= Qt::Tool;  // only the main window has a taskbar button
        if (style == fsStayOnTop)
            flags |= Qt::WindowStaysOnTopHint;
        setWindowFlags(flags);
        QtTitleBar::Update(this, border != bsNone);
    }

    void SetClientSize(int width, int height) override
    {
        const QMargins bar = contentsMargins();  // the program's own title bar, if any
        width += bar.left() + bar.right();
        height += bar.top() + bar.bottom();
        if (WindowsMayHaveFixedSize()) {
            setFixedSize(width, height);
        } else {
            setMinimumSize(width, height);
            resize(width, height);
        }
    }

    void SetStayOnTop(bool onTop) override
    {
        if (windowHandle())
            windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }

    void Show(bool activate) override
    {
        setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        show();
        raise();
        if (activate)
            activateWindow();
    }

    void Close() override { close(); }
    bool Active() const override { return isActiveWindow(); }
    void Activate() override { activateWindow(); }

    TControlEvents* FocusedControl() const override { return EventsOf(focusWidget()); }

    void PaintNow() override
    {
        // The event loop may not be running yet: let the window system map the window, then
        // paint at once, unless its exposure has just painted it.
        const unsigned paintsBefore = FPaints;
        WaitUntilExposed(*this);
        if (FPaints == paintsBefore)
            repaint();
    }

protected:
    // Qt moves the focus on by itself when the focused control is hidden or disabled: the
    // front's Tab walk decides where to.
    bool focusNextPrevChild(bool next) override
    {
        if (!FFormEvents)
            return false;
        FFormEvents->FocusWalked(next);
        return true;
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        if (FFormEvents)
            FFormEvents->Closed();
    }

    void paintEvent(QPaintEvent*) override
    {
        ++FPaints;
        if (!FEvents)
            return;
        QtCanvas canvas(this, ClientOrigin(this));
        FEvents->PaintRequested(canvas);
    }

private:
    TFormEvents* FFormEvents;  // null once the front object is being destroyed
    unsigned FPaints = 0;
};

} // namespace

// Qt makes a plain top-level widget a client (AT-SPI's filler), which screen readers do not take
// for a window: Orca would read no title and announce the window without a role.
QAccessibleInterface* FormAccessible(const QString&, QObject* object)
{
    auto* form = dynamic_cast<QtForm*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

namespace {

// The window system to start the toolkit on (empty: Qt's own choice, or the user's).
// Without a display that answers the program ends here, with one line on stderr and
// exit code 1, instead of the toolkit's abort.
QByteArray ChooseDisplayOrExit(const char* argv0)
{
    const TDisplayChoice choice = ChooseDisplay([](const char* name) { return qgetenv(name); });
    if (!choice.Problem.isEmpty()) {
        const QString program = QFileInfo(QString::fromLocal8Bit(argv0 ? argv0 : "")).fileName();
        std::fprintf(stderr, "%s: cannot open a display: %s (without a screen: xvfb-run -a %s)\n",
                     qPrintable(program), qPrintable(choice.Problem), qPrintable(program));
        std::exit(1);
    }
    return choice.Platform;
}

class QtApplication : public TApplicationPeer {
public:
    QtApplication(TApplicationEvents& events, const std::vector<String>& arguments)
        : FEvents(events), FArguments(arguments)
    {
        // QApplication keeps argc and argv for its lifetime, and may take its own options out.
        for (String& argument : FArguments)
            FArgv.push_back(argument.data());
        FArgc = static_cast<int>(FArgv.size());
        FArgv.push_back(nullptr);
    }

    ~QtApplication() override
    {
        if (FApp)
            WithdrawClipboardOffers();
    }

    void Initialize() override
    {
        if (!QApplication::instance()) {
            const QByteArray platform = ChooseDisplayOrExit(FArgc > 0 ? FArgv[0] : nullptr);
            // Qt reads the choice once, while it starts; programs started later (by ShellOpen)
            // make their own.
            if (!platform.isEmpty())
                qputenv("QT_QPA_PLATFORM", platform);
            if (ClientDrawsFrames(platform, [](const char* name) { return qgetenv(name); }, CompositorDrawsFrames))
                TurnOffToolkitTitleBars();
            FApp = std::make_unique<QApplication>(FArgc, FArgv.data());
            if (!platform.isEmpty())
                qunsetenv("QT_QPA_PLATFORM");
        }
        RequirePaintableDisplay();
        QAccessible::installFactory(FormAccessible);
        QAccessible::installFactory(PanelAccessible);
        FreeClipboardOffers();
        QApplication::setQuitOnLastWindowClosed(false);
        // The classic dialog font is rare outside Windows: stand-ins with close metrics.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                    QStringLiteral("Arimo"), QStringLiteral("Arial")});
        FContext = std::make_unique<QObject>();
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, FContext.get(),
                         [this](Qt::ApplicationState state) {
                             FEvents.ActiveChanged(state == Qt::ApplicationActive);
                         });
        // The program's icon, when it has one, is the resource MAINICON (with its other sizes):
        // only its pictures' sizes are read now; the windows get it when the front says.
        FIcon = LoadWindowIcon("MAINICON");
    }

    void ShowIcon() override
    {
        if (!FIcon.isNull())
            QApplication::setWindowIcon(std::exchange(FIcon, QIcon()));
    }

    void SetTitle(const String& title) override
    {
        QCoreApplication::setApplicationName(ToQString(title));
        QGuiApplication::setDesktopFileName(ToQString(title).toLower());  // the desktop entry is <title>.desktop
    }

    void Run() override { QApplication::exec(); }
    void Terminate() override { QCoreApplication::quit(); }

    void Post(std::function<void()> call) override
    {
        QMetaObject::invokeMethod(FContext.get(), std::move(call), Qt::QueuedConnection);
    }

private:
    TApplicationEvents& FEvents;
    std::vector<String> FArguments;
    std::vector<char*> FArgv;
    int FArgc = 0;
    std::unique_ptr<QApplication> FApp;
    std::unique_ptr<QObject> FContext;  // ends the connections before the application goes
    QIcon FIcon;                        // until it is given to the windows
};

} // namespace

std::unique_ptr<TApplicationPeer> CreateApplicationPeer(TApplicationEvents& events, const std::vector<String>& arguments)
{
    return std::make_unique<QtApplication>(events, arguments);
}

std::unique_ptr<TFormPeer> CreateFormPeer(TFormEvents& events)
{
    return std::make_unique<QtForm>(events);
}
