// What the Qt backend does for the class library's rules, on small windows made here: the
// focus reasons it reports, its boxes' keys, its always-on-top flag, its painting and glyphs
// (the rules themselves run without a display in tests/front/).
#include "Buttons.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ModalBoxes.h"
#include "backend/Peers.h"
#include "qt/QtPaintCheck.h"
#include "QtFront.h"

#include <QLineEdit>
#include <QWindow>

namespace {

// The cast gives null when the widget behind the field is not a QLineEdit, so callers count on the
// backend making one.
QLineEdit* LineEdit(const TEdit* edit)
{
    return dynamic_cast<QLineEdit*>(WidgetOf(edit));
}

// A window with a field inside a panel, and a second field beside it.
class SmallForm : public TForm {
public:
    // The panel fills the upper 50 of the 100 pixels and the second field starts at y = 60, so a
    // click meant for one field cannot land on the other.
    SmallForm() : TForm(Application)
    {
        SetClientSize(200, 100);
        Panel = new TPanel(this);
        Panel->SetBounds(0, 0, 200, 50);
        Inner = new TEdit(Panel);
        Inner->SetBounds(10, 10, 100, 24);
        Outer = new TEdit(this);
        Outer->SetBounds(10, 60, 100, 24);
    }
    TPanel* Panel;
    TEdit* Inner;
    TEdit* Outer;
};

class Layer : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<SmallForm>();
        form->Show();
        // Focus, clicks and selection depend on an active window. When this fails, googletest
        // skips the test body but still calls TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(form.get())));
    }
    void TearDown() override
    {
        form.reset();
        Application->OnException = nullptr;
    }

    std::unique_ptr<SmallForm> form;
};

TEST_F(Layer, AMouseClickIntoAFieldSelectsNothing)
{
    form->Inner->SetFocus();
    form->Outer->SetText("678");
    QTest::mouseClick(WidgetOf(form->Outer), Qt::LeftButton, {}, QPoint(5, 12));
    EXPECT_TRUE(form->Outer->Focused());
    EXPECT_EQ(form->Outer->SelText(), "");
}

TEST_F(Layer, ReactivatingTheWindowKeepsTheSelection)
{
    form->Outer->SetText("678");
    form->Outer->SetFocus();
    // Just the 6 of 678 is selected: on return, a select-all would give 678 and a dropped
    // selection an empty text, and both fail the test.
    LineEdit(form->Outer)->setSelection(0, 1);

    SmallForm other;
    other.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(&other)));
    WidgetOf(form.get())->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(form.get())));
    EXPECT_TRUE(form->Outer->Focused());
    EXPECT_EQ(form->Outer->SelText(), "6");
}

TEST_F(Layer, MessageBoxKeysAndButtons)
{
    struct Case { const char* how; TMsgDlgType type; BoxAnswer answer; TModalResult expected; };
    // The Yes/No box has no Cancel button, yet Esc and the close box differ: Esc counts as No,
    // while closing gives mrCancel.
    const Case cases[] = {
        {"Enter on Yes/No", mtInformation, PressKey(Qt::Key_Return), mrYes},
        {"Y", mtInformation, PressKey(Qt::Key_Y), mrYes},
        {"N", mtInformation, PressKey(Qt::Key_N), mrNo},
        {"Esc on Yes/No", mtInformation, PressKey(Qt::Key_Escape), mrNo},
        {"close box on Yes/No", mtInformation, CloseFromTitleBar(), mrCancel},
    };
    for (const Case& c : cases) {
        // MessageDlg returns once its box has closed, so the result is set by the time AnswerBoxes
        // returns; mrNone matches no expected value.
        TModalResult result = mrNone;
        const QList<SeenBox> boxes = AnswerBoxes(
            [&] { result = MessageDlg("one\rtwo", c.type, {mbYes, mbNo}); }, c.answer);
        ASSERT_EQ(boxes.size(), 1) << c.how;
        EXPECT_EQ(boxes[0].text, QStringLiteral("one\ntwo")) << "a carriage return breaks the line";
        EXPECT_EQ(result, c.expected) << c.how;
    }
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TModalResult result = mrNone;
        const QList<SeenBox> boxes =
            AnswerBoxes([&] { result = MessageDlg("x", mtError, {mbOK}); }, PressKey(key));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
        EXPECT_EQ(result, mrOK) << "key " << key;
    }
}

TEST_F(Layer, AlwaysOnTopLeavesItsBandForBoxesAndOtherPrograms)
{
    SmallForm onTop;
    onTop.SetFormStyle(fsStayOnTop);
    onTop.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(&onTop)));
    auto isOnTop = [&] { return bool(WidgetOf(&onTop)->windowHandle()->flags() & Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(isOnTop());

    // Starts as true so that the test fails if no box ever opens to overwrite it.
    bool onTopDuringBox = true;
    AnswerBoxes([] { MessageDlg("x", mtError, {mbOK}); },
                [&](QDialog* box) {
                    onTopDuringBox = isOnTop();
                    PressKey(Qt::Key_Return)(box);
                });
    EXPECT_FALSE(onTopDuringBox) << "a message box must be above it";
    EXPECT_TRUE(isOnTop());

    // Emitting the signal by hand plays the switch to another program and back, with none needed.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(isOnTop()) << "another program is active";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(isOnTop());
}

TEST_F(Layer, PanelCaptionIsCutAtTheInnerEdgesNeverWrapped)
{
    form->Inner->SetVisible(false);
    form->Panel->SetBevelInner(bvLowered);
    form->Panel->SetBevelWidth(2);
    form->Panel->SetBounds(0, 0, 80, 30);
    form->Panel->Font()->SetColor(clRed);
    form->Panel->SetCaption("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    const QImage image = WidgetOf(form->Panel)->grab().toImage();
    const TRect innerRect = form->Panel->InnerRect();
    // The outer and the inner bevel, 2 pixels each, take 4 from every side: 80 - 8 = 72 wide and
    // 30 - 8 = 22 high.
    ASSERT_EQ(innerRect, Bounds(4, 4, 72, 22));
    const QRect inner(innerRect.Left, innerRect.Top, innerRect.Width(), innerRect.Height());

    // Red, or the pink of its smoothed edges; the bevels and the background are grey.
    auto isText = [&](int x, int y) {
        // Grey has equal red and green, so its difference is 0, while a pink such as (255, 180,
        // 180) gives 75 and counts as text. Widget coordinates index the picture directly, which
        // holds at a device pixel ratio of 1.
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 200 && qRed(p) - qGreen(p) > 40;
    };
    bool textAtLeftEdge = false, textAtRightEdge = false;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        // Three columns are searched at each edge, as a gap between or inside letters may fall on
        // the outermost one. QRect::right() is 4 + 72 - 1 = 75, so the right side covers 73 to 75.
        for (int dx = 0; dx < 3; ++dx) {
            textAtLeftEdge |= isText(inner.left() + dx, y);
            textAtRightEdge |= isText(inner.right() - dx, y);
        }
        // x runs over the left bevel, 0 to 3, and is mirrored to the right one, 79 to 76.
        for (int x = 0; x < inner.left(); ++x) {
            EXPECT_FALSE(isText(x, y)) << "text on the bevel at " << x << "," << y;
            EXPECT_FALSE(isText(image.width() - 1 - x, y)) << "text on the bevel";
        }
    }
    EXPECT_TRUE(textAtLeftEdge && textAtRightEdge) << "a long caption is centred and cut on both sides";
}

TEST_F(Layer, GlyphColourOfTheBottomLeftPixelIsTransparent)
{
    TBitmap strip;
    ASSERT_TRUE(ReadBitmapResource("ESEGUI", strip));
    const QIcon icon = GlyphIcon(SliceGlyphs(strip, 2));
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(16, 16));
    // Rows count downwards, so (0, 15) is the bottom left pixel of the 16 x 16 picture.
    EXPECT_EQ(qAlpha(normal.pixel(0, 15)), 0);
    EXPECT_NE(normal, disabled) << "the second image is the disabled one";
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            opaque += qAlpha(normal.pixel(x, y)) == 255;
    // Of the 256 pixels some must be see-through and more than 20 solid, so neither an empty nor a
    // fully opaque picture passes.
    EXPECT_GT(opaque, 20);
    EXPECT_LT(opaque, 256);
}

// The start-up probe must not refuse a display Qt paints on; that it refuses an 8-bit X
// display is checked end to end. It leaves no window behind.
TEST(Display, WindowsCanBePaintedHere)
{
    // Counted before the probe, since windows from elsewhere in the run may still exist.
    const qsizetype windows = QGuiApplication::allWindows().size();
    EXPECT_TRUE(WindowsCanBePainted());
    EXPECT_EQ(QGuiApplication::allWindows().size(), windows);
}

} // namespace
