/*
 * Drives the main window's simulated-call tools through CallListFixture. These are the keypad
 * panel that dials a number and opens the call window, the region lookup dialog, and a full
 * scripted call that ends with the caller saved as a member. Clicks, typed keys and posted mouse
 * events stand in for the operator. Modal dialogs are answered by callbacks that the test installs
 * before the click that opens them. Results are read from the widgets, the fixture's counters and
 * the database.
 */
#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "data/sql_statement.h"
#include "tests/calls/call_list_fixture.h"
#include "tests/customers/group_chooser_input.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class SimulatedCallTest : public CallListFixture {
protected:
    // A press on the panel near its lower left corner, a move by `by` and a release.
    void drag(const QPoint &by)
    {
        // The local and global positions move by the same offset, so the panel sees one consistent
        // drag.
        const QPoint grip(4, m_keypad->height() - 4);
        const QPoint global = m_keypad->mapToGlobal(grip);
        const struct {
            QEvent::Type type;
            QPoint offset;
            Qt::MouseButton button;
            Qt::MouseButtons held;
        } steps[] = {{QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton},
                     {QEvent::MouseMove, by, Qt::NoButton, Qt::LeftButton},
                     {QEvent::MouseButtonRelease, by, Qt::LeftButton, Qt::NoButton}};
        // The events are posted first and then run together, so the press, move and release arrive
        // in that order.
        for (const auto &step : steps)
            QCoreApplication::postEvent(
                m_keypad, new QMouseEvent(step.type, grip + step.offset, global + step.offset,
                                          step.button, step.held, Qt::NoModifier));
        QCoreApplication::processEvents();
    }

    void dial(const QString &keys)
    {
        for (const QChar key : keys) {
            // The keys array follows this string, so '1' is keys[0], '0' is keys[9], '*' is
            // keys[10] and '#' is keys[11]. An unknown character fails the assertion and ends the
            // helper.
            const int index = static_cast<int>(QStringLiteral("1234567890*#").indexOf(key));
            ASSERT_GE(index, 0);
            click(m_keypad->keys[index]);
        }
    }
};

TEST_F(SimulatedCallTest, KeypadOpensTheCallWindowWithoutWritingAnything)
{
    EXPECT_TRUE(m_keypad->isHidden());
    click(m_window->SpeedButton3);
    EXPECT_FALSE(m_keypad->isHidden());

    // "X" hides the keypad and keeps the number; "C" empties it.
    dial(QStringLiteral("13"));
    click(m_keypad->SpeedButton4);
    EXPECT_TRUE(m_keypad->isHidden());
    EXPECT_EQ(m_keypad->bsSkinEdit11->text(), QStringLiteral("13"));
    click(m_window->SpeedButton3);
    // With only "13" entered, the number is refused with an error dialog and no call window opens.
    click(m_keypad->bsSkinButton130);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("无效的手机或者小灵通号码。"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Error);
    EXPECT_EQ(m_openedWindows, 0);
    click(m_keypad->bsSkinButton131);
    EXPECT_TRUE(m_keypad->bsSkinEdit11->text().isEmpty());

    // A landline number is not tested; the call window opens and closes without a trace.
    m_window->resize(900, 600);
    m_window->show();
    savePicture(*m_keypad, QStringLiteral("simulated_call_keypad.png"));
    // A press on the panel itself drags it by the mouse.
    const QPoint start = m_keypad->pos();
    drag(QPoint(30, 20));
    // The panel follows the mouse by exactly the dragged offset.
    EXPECT_EQ(m_keypad->pos(), start + QPoint(30, 20));

    dial(QStringLiteral("020*87654321#"));
    // The star and hash keys are kept in the number.
    EXPECT_EQ(m_keypad->bsSkinEdit11->text(), QStringLiteral("020*87654321#"));
    click(m_keypad->bsSkinButton131);
    dial(QStringLiteral("02087654321"));
    // The call window's script closes it at once, so exactly one window is counted as opened.
    m_script = {QStringLiteral("close")};
    click(m_keypad->bsSkinButton130);
    EXPECT_EQ(m_openedWindows, 1);
    ASSERT_EQ(m_seen.size(), 1u);
    // Neither the call list nor the send log gains a row.
    EXPECT_TRUE(callRows(QStringLiteral("id")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 0);
}

TEST_F(SimulatedCallTest, KeypadOpensOverThePageNeverOverTheMenuOrTheTabs)
{
    m_window->resize(1000, 700);
    m_window->show();
    QCoreApplication::processEvents();
    QTabWidget *pages = m_window->bsSkinPageControl1;
    // Maps a widget's rectangle into window coordinates, so the page, menu, tabs and keypad can be
    // compared.
    const auto inWindow = [this](const QWidget &widget) {
        return QRect(widget.mapTo(m_window.get(), QPoint(0, 0)), widget.size());
    };
    const QRect menu = inWindow(*m_window->bsSkinMainMenu1);
    const QRect tabs = inWindow(*pages->tabBar());
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_FALSE(tabs.isEmpty());
    // Each page is shown in turn. The keypad must open inside it, clear of the menu bar and the
    // tab bar, and is then hidden again.
    for (const char *name : {"bsSkinTabSheet2", "bsSkinTabSheet3", "bsSkinTabSheet1"}) {
        SCOPED_TRACE(name);
        QWidget *page = m_window->page(QString::fromLatin1(name));
        ASSERT_NE(page, nullptr);
        pages->setCurrentWidget(page);
        QCoreApplication::processEvents();
        click(m_window->SpeedButton3);
        ASSERT_TRUE(m_keypad->isVisible());
        const QRect keypad = m_keypad->geometry();
        EXPECT_TRUE(inWindow(*page).contains(keypad));
        EXPECT_FALSE(keypad.intersects(menu));
        EXPECT_FALSE(keypad.intersects(tabs));
        if (page->objectName() == QLatin1String("bsSkinTabSheet2"))
            savePicture(*m_window, QStringLiteral("simulated_call_keypad_over_page.png"));
        click(m_keypad->SpeedButton4);
    }

    // Dragged to another place inside the page, it opens there again.
    click(m_window->SpeedButton3);
    // The expected place is worked out before the drag: 40 pixels left and 30 up.
    const QPoint moved = m_keypad->pos() - QPoint(40, 30);
    drag(QPoint(-40, -30));
    ASSERT_EQ(m_keypad->pos(), moved);
    click(m_keypad->SpeedButton4);
    // Reopening the hidden keypad keeps the dragged place.
    click(m_window->SpeedButton3);
    EXPECT_EQ(m_keypad->pos(), moved);
}

TEST_F(SimulatedCallTest, RegionDialogFindsMobilePrefixesOnly)
{
    const QSqlDatabase regions = m_module->connClientqy.database();
    // The table holds a single prefix row, so every hit must show exactly these values.
    RunStatement(regions, QStringLiteral("DELETE FROM zphone"));
    InsertRow(regions, QStringLiteral("zphone"),
              {{QStringLiteral("phone"), QStringLiteral("1380013")},
               {QStringLiteral("code"), QStringLiteral("020")},
               {QStringLiteral("province"), QStringLiteral("广东")},
               {QStringLiteral("city"), QStringLiteral("广州")},
               {QStringLiteral("cardtype"), QStringLiteral("移动全球通卡")}});

    struct Search {
        QString typed;
        QString pasted;
        bool found;
    };
    // In these searches the letter is dropped by the edit, a leading zero still finds the prefix,
    // and both the pasted quote and the landline find nothing.
    const Search searches[] = {
        {QStringLiteral("1380013888a8"), QString(), true},
        {QStringLiteral("013800138888"), QString(), true},
        {QString(), QStringLiteral("1'--"), false},
        {QStringLiteral("02087654321"), QString(), false},
    };
    for (const Search &search : searches) {
        // Runs when the dialog is executed. It plays the whole search on the live dialog, then
        // returns Rejected so the dialog closes.
        m_dialogs.queueModal([&](QDialog *form) {
            auto *dialog = qobject_cast<TuFLdPhoneDqFind *>(form);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("在此处输入手机号码"));
            // A press on the edit clears its hint text before typing starts.
            QCoreApplication::postEvent(
                dialog->Edit1, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                               dialog->Edit1->mapToGlobal(QPointF(5, 5)),
                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->Edit1->text().isEmpty());
            typeKeys(dialog->Edit1, search.typed);
            if (!search.pasted.isEmpty())
                dialog->Edit1->insert(search.pasted);
            click(dialog->bsSkinButton1);
            EXPECT_EQ(dialog->Panel1->isVisible(), search.found) << search.typed.toStdString();
            if (search.found) {
                // The number label shows what was typed, leading zero included, without the
                // dropped letter.
                EXPECT_EQ(dialog->Label1->text(), QString(search.typed).remove(u'a'));
                EXPECT_EQ(dialog->Label3->text(), QStringLiteral("广东广州"));
                EXPECT_EQ(dialog->Label5->text(), QStringLiteral("移动全球通卡"));
                EXPECT_EQ(dialog->Label7->text(), QStringLiteral("020"));
                savePicture(*dialog, QStringLiteral("region_dialog.png"));
                // Clearing the edit hides the result panel again.
                dialog->Edit1->clear();
                EXPECT_FALSE(dialog->Panel1->isVisible());
            }
            dialog->hide();
            return int(QDialog::Rejected);
        });
        click(m_page->bsSkinButton57);
    }
    // No message box appeared in any of the searches.
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

// The box rings, the operator answers and hangs up; the call shows on the list, and the
// caller becomes a member from it.
TEST_F(SimulatedCallTest, EndToEndAnsweredCallBecomesAMember)
{
    // A group with a subgroup under it. The member first joins the group and later moves to the
    // subgroup.
    const int groupId = m_module->AddClientGroup(0, QStringLiteral("来电客户"));
    const int vip = m_module->AddClientGroup(groupId, QStringLiteral("贵宾"));
    ASSERT_GT(vip, 0);
    // The box script rings channel 1, goes off hook, runs the "+20" step, goes on hook and closes
    // the call window. This leaves one answered incoming call on the list.
    runCalls({"ring 1 13800138000", "offhook 1", "+20", "onhook 1", "close"});
    ASSERT_EQ(callRows(QStringLiteral("ztype || '|' || phone")),
              QStringList{QStringLiteral("来电|13800138000")});
    // Two of the list's kind filters show the call with a count of one, and a third shows nothing.
    for (QRadioButton *kind : {m_page->bsSkinCheckRadioBox1, m_page->bsSkinCheckRadioBox7}) {
        click(kind);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("13800138000")});
        EXPECT_EQ(m_page->Label13->text(), QStringLiteral("当前电话信息：1条"));
    }
    click(m_page->bsSkinCheckRadioBox6);
    EXPECT_TRUE(listed().isEmpty());
    click(m_page->bsSkinCheckRadioBox1);

    QStringList prepared;
    // Answers both modals that N32 raises. The chooser picks the group by name. The editor records
    // its prefilled values, enters a name, clicks Image3, which brings up the chooser handled
    // above, and saves.
    m_otherModal = [&](QDialog *form) {
        if (auto *chooser = qobject_cast<TchoosembForm1 *>(form))
            return ChooseGroupInChooser(*chooser, QStringLiteral("来电客户"));
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        // Recorded values: the phone, the button caption, the first two letters of the member
        // number, the current tab and the grid's row count.
        prepared << editor->bsSkinEdit2->text() << editor->bsSkinButton1->text()
                 << editor->bsSkinEdit4->text().left(2)
                 << editor->bsSkinPageControl1->tabText(editor->bsSkinPageControl1->currentIndex())
                 << QString::number(editor->bsSkinDBGrid14->model()->rowCount());
        savePicture(*editor, QStringLiteral("call_list_new_member.png"));
        type(editor->bsSkinEdit1, QStringLiteral("赵六"));
        click(editor->Image3);
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    // Selecting the call's row makes N32 act on that call's number.
    m_page->bsSkinDBGrid14->setCurrentIndex(m_page->bsSkinDBGrid14->model()->index(0, 1));
    choose(m_page->N32);
    // The editor opened in add mode with the caller's number, on the call record tab showing the
    // one call.
    EXPECT_EQ(prepared, (QStringList{QStringLiteral("13800138000"), QStringLiteral("增加会员"),
                                     QStringLiteral("HY"), QStringLiteral("来电记录"),
                                     QStringLiteral("1")}));
    // Reads the member with a given phone as name, group id and group text, joined with '|'.
    const QString member = QStringLiteral("SELECT khmc || '|' || lid || '|' || lidtext FROM "
                                          "Custom WHERE sj = ?");
    EXPECT_EQ(text(member, {QStringLiteral("13800138000")}),
              QStringLiteral("赵六|%1|来电客户").arg(groupId));

    // Opened again from the list, the member moves to a group below with a double click.
    QString shownGroup;
    // The second time, the subgroup is confirmed with a double click instead of the default
    // confirm.
    m_otherModal = [&](QDialog *form) {
        if (auto *chooser = qobject_cast<TchoosembForm1 *>(form))
            return ChooseGroupInChooser(*chooser, QStringLiteral("贵宾"),
                                        ChooserConfirm::DoubleClick);
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        shownGroup = editor->bsSkinEdit26->text();
        click(editor->Image3);
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    choose(m_page->N32);
    // The editor opened on the existing member and showed the group saved the first time.
    EXPECT_EQ(shownGroup, QStringLiteral("来电客户"));
    EXPECT_EQ(text(member, {QStringLiteral("13800138000")}),
              QStringLiteral("赵六|%1|贵宾").arg(vip));
    // The double click confirmed the subgroup, so the warning about a missing category never
    // appeared.
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("会员类别必须选择。")));
}

} // namespace
