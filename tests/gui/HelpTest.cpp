/*
 * Clicks the help button of the real main window, answers the box that opens and checks both what
 * the box showed and which mail links were opened. AnswerBoxes runs the click, gives the answer
 * and returns the boxes it saw. A MailCatcher has to exist before the click, since it takes the
 * mailto links that would otherwise go to the desktop.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// Stands in for the desktop's mail program.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by the name in this string, so the two must change together, and the class
    // needs Q_OBJECT and the moc file included at the end. The handler holds for the whole program
    // until the destructor takes it back.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> requests;
public slots:
    void open(const QUrl& url) { requests << url; }
};

class HelpBox : public MainWindowFixture {};

TEST_F(HelpBox, ShowsTheTermsAndAsksToWrite)
{
    MailCatcher mail;
    const QList<SeenBox> boxes =
        AnswerBoxes([] { QTest::mouseClick(WidgetOf(MainForm->HelpBtn), Qt::LeftButton); }, ClickButton(QStringLiteral("&No")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_EQ(boxes[0].defaultButton, QStringLiteral("&Yes"));
    EXPECT_EQ(boxes[0].focusedButton, QStringLiteral("&Yes"));

    const QStringList lines = boxes[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 12) << boxes[0].text.toStdString();
    // The twelve lines themselves are the program's (tests/program/); Qt shows them as given.
    EXPECT_EQ(lines[3], QStringLiteral("Il programma estrae i NUMERI PRIMI da 1 a "));
    EXPECT_EQ(lines[10], QStringLiteral("vi risponderò.") + QString(14, u' ') + QStringLiteral("Buon lavoro. "));
    EXPECT_TRUE(mail.requests.isEmpty()) << "No opened " << mail.requests.value(0).toString().toStdString();
}

TEST_F(HelpBox, OnlyYesSendsTheMailLink)
{
    struct Case { const char* how; BoxAnswer answer; qsizetype requests; };
    // Qt's box keys and its close box; every other answer: tests/program/.
    const Case cases[] = {
        {"Yes button", ClickButton(QStringLiteral("&Yes")), 1},
        {"Y", PressKey(Qt::Key_Y), 1},
        {"No button", ClickButton(QStringLiteral("&No")), 0},
        {"N", PressKey(Qt::Key_N), 0},
        {"close box", CloseFromTitleBar(), 0},
    };
    Check("97");
    // The field now differs from the number the panel speaks of. If the box checked again or
    // cleared anything, 12 or the answer about 97 would be lost.
    MainForm->Edit1->SetText("12");
    for (const Case& c : cases) {
        // A new catcher for each case, so its requests count from zero.
        MailCatcher mail;
        const QList<SeenBox> boxes =
            AnswerBoxes([] { QTest::mouseClick(WidgetOf(MainForm->HelpBtn), Qt::LeftButton); }, c.answer);
        EXPECT_EQ(boxes.size(), 1) << c.how;
        ASSERT_EQ(mail.requests.size(), c.requests) << c.how;
        if (c.requests) {
            // The address must be a string literal, as it is joined to "mailto:" when compiled.
            EXPECT_EQ(mail.requests[0], QUrl(QStringLiteral("mailto:" CALBIREX_AUTHOR_EMAIL))) << c.how;
        }
        EXPECT_EQ(MainForm->Edit1->Text(), "12") << c.how;
        EXPECT_EQ(MainForm->Pannello->Caption(), "SI...97... è un numero primo !") << c.how;
    }
}

} // namespace

#include "HelpTest.moc"
