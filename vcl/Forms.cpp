#include "Forms.h"

#include "Dialogs.h"
#include "Display.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

// ---- TForm -----------------------------------------------------------------

TForm::TForm(TApplication* owner) : QWidget(nullptr), TWinControl(this, nullptr), FOwner(owner)
{
    if (FOwner)
        FOwner->AddForm(this);
    setFocusPolicy(Qt::NoFocus);  // a click on the window itself leaves the focus where it is
    hide();                       // a form is shown only when asked
}

TForm::~TForm()
{
    if (FOwner)
        FOwner->RemoveForm(this);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    UpdateWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
    FFormStyle = style;
    if (isVisible() && windowHandle())
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
    else
        UpdateWindowFlags();
}

void TForm::SetClientSize(int width, int height)
{
    // On Wayland Qt draws the title bar itself, always with a maximise button, and a
    // compositor may maximise any window; one that then keeps its size breaks the protocol
    // and loses its connection. There the window may grow, and its controls stay in place.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        setMinimumSize(width, height);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void TForm::UpdateWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (FBorderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint;
    if (FOwner && FOwner->MainForm() && FOwner->MainForm() != this)
        flags |= Qt::Tool;  // only the main window has a taskbar button
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void TForm::NormalizeTopMost(bool normalize)
{
    if (FFormStyle == fsStayOnTop && windowHandle())
        windowHandle()->setFlag(Qt::WindowStaysOnTopHint, !normalize);
}

TWinControl* TForm::ActiveControl() const
{
    return dynamic_cast<TWinControl*>(focusWidget());
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (!control->CanFocus())
        throw EInvalidOperation(CannotFocusMessage());
    control->FocusFromProgram();
}

QList<TWinControl*> TForm::TabList() const
{
    QList<TWinControl*> list;
    std::function<void(const QWidget*)> collect = [&](const QWidget* parent) {
        QList<TWinControl*> level;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* control = dynamic_cast<TWinControl*>(child))
                level.append(control);
        std::stable_sort(level.begin(), level.end(),
                         [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TWinControl* control : level) {
            list.append(control);
            collect(control->Widget());
        }
    };
    collect(this);
    return list;
}

void TForm::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    QList<TWinControl*> candidates;
    for (TWinControl* control : TabList())
        if (control == current || (control->CanFocus() && (!checkTabStop || control->TabStop())))
            candidates.append(control);
    if (candidates.isEmpty())
        return;
    const qsizetype count = candidates.size();
    const qsizetype at = candidates.indexOf(current);
    const qsizetype next = at < 0 ? (goForward ? 0 : count - 1) : (at + (goForward ? 1 : count - 1)) % count;
    candidates[next]->FocusFromProgram();
}

void TForm::Show()
{
    if (!FShownBefore) {
        UpdateWindowFlags();
        PlaceOnScreen();
    }
    show();
    raise();
    activateWindow();
}

void TForm::PlaceOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || FPosition == poDesigned)
        return;
    const QRect area = FPosition == poDesktopCenter ? screen->virtualGeometry() : screen->geometry();
    const int left = std::max(0, area.x() + (area.width() - width()) / 2);
    const int top = std::max(0, area.y() + (area.height() - height()) / 2);
    setGeometry(left, top, width(), height());
}

void TForm::Release()
{
    hide();
    deleteLater();
}

void TForm::Repaint()
{
    // The event loop may not be running yet: let the window system map the window,
    // leaving keyboard and mouse input queued, then paint and flush at once.
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
}

void TForm::showEvent(QShowEvent* event)
{
    if (!FShownBefore) {
        FShownBefore = true;
        // The Qt tab chain follows the tab order; the first tab stop gets the focus.
        const QList<TWinControl*> tabList = TabList();
        for (qsizetype i = 1; i < tabList.size(); ++i)
            QWidget::setTabOrder(tabList[i - 1]->Widget(), tabList[i]->Widget());
        if (!focusWidget())
            SelectNext(nullptr, true, true);
    }
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (FOwner && FOwner->MainForm() == this)
        FOwner->Terminate();
}

void TForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(Color(), palette()));
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Realign();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys that the focused control does not use move the focus in tab order.
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        SelectNext(ActiveControl(), true, false);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        SelectNext(ActiveControl(), false, false);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- TApplication ------------------------------------------------------------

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

} // namespace

TApplication::TApplication(int& argc, char** argv) : FArgc(argc), FArgv(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    const QList<QPointer<TForm>> forms = FForms;
    for (const QPointer<TForm>& form : forms)
        delete form.data();
    FApp.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (!QApplication::instance()) {
        const QByteArray platform = ChooseDisplayOrExit(FArgc > 0 ? FArgv[0] : nullptr);
        // Qt reads the choice once, while it starts; programs started later (the mail
        // link's) make their own.
        if (!platform.isEmpty())
            qputenv("QT_QPA_PLATFORM", platform);
        FApp = std::make_unique<QApplication>(FArgc, FArgv);
        if (!platform.isEmpty())
            qunsetenv("QT_QPA_PLATFORM");
    }
    RequirePaintableDisplay();
    QApplication::setQuitOnLastWindowClosed(false);
    // The classic dialog font is rare outside Windows: stand-ins with close metrics.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arimo"), QStringLiteral("Arial")});
    // Always-on-top windows stay above other programs only while this one is active.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
        const bool inactive = state != Qt::ApplicationActive;
        if (inactive == FInactive)
            return;
        FInactive = inactive;
        if (inactive)
            NormalizeTopMosts();
        else
            RestoreTopMosts();
    });
    // The program's icon, when it has one, is the resource MAINICON.
    // Read as a picture, by its content: a file name without suffix given to QIcon
    // would load the MIME database only to learn its type.
    const QPixmap icon(QStringLiteral(":/MAINICON"));
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(icon));
}

void TApplication::SetTitle(const QString& title)
{
    FTitle = title;
    QCoreApplication::setApplicationName(title);
    QGuiApplication::setDesktopFileName(title.toLower());  // the desktop entry is <title>.desktop
}

void TApplication::FormCreated(TForm* form)
{
    if (!FMainForm)
        FMainForm = form;
    if (form->OnCreate)
        Guard(form, [form] { form->OnCreate(form); });
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FMainForm->Show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

void TApplication::HandleException(TObject* sender, const Exception& e)
{
    if (OnException)
        OnException(sender, e);
    else
        ShowException(e);
}

void TApplication::ShowException(const Exception& e)
{
    QString message = e.Message();
    if (!message.endsWith(u'.'))
        message += u'.';
    ShowMessageBox(FTitle, message, mtError, {mbOK});
}

void TApplication::NormalizeTopMosts()
{
    if (FTopMostLevel++ == 0)
        for (const QPointer<TForm>& form : FForms)
            if (form && form->isVisible())
                form->NormalizeTopMost(true);
}

void TApplication::RestoreTopMosts()
{
    if (FTopMostLevel > 0 && --FTopMostLevel == 0)
        for (const QPointer<TForm>& form : FForms)
            if (form && form->isVisible())
                form->NormalizeTopMost(false);
}

// ---- the guard -----------------------------------------------------------------

namespace {

void Report(TObject* sender, const Exception& e) noexcept
{
    try {
        if (Application)
            Application->HandleException(sender, e);
        else
            std::fprintf(stderr, "%s\n", e.what());
    } catch (const std::exception& inner) {
        // The handler itself failed: there is nobody left to tell but the terminal.
        std::fprintf(stderr, "%s\n", inner.what());
    } catch (...) {
        std::fprintf(stderr, "unknown failure in the exception handler\n");
    }
}

} // namespace

void Guard(TObject* sender, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        Report(sender, e);
    } catch (const std::exception& e) {
        Report(sender, Exception(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Report(sender, Exception(QStringLiteral("Unknown failure")));
    }
}
