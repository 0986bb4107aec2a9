#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "data/sql_statement.h"
#include "tests/calls/call_list_fixture.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class SimulatedCallTest : public CallListFixture {
protected:
    void dial(const QString &keys)
    {
        for (const QChar key : keys) {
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
    const QPoint grip(4, m_keypad->height() - 4);
    const QPoint global = m_keypad->mapToGlobal(grip);
    QCoreApplication::postEvent(m_keypad, new QMouseEvent(QEvent::MouseButtonPress, grip, global,
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier));
    QCoreApplication::postEvent(m_keypad,
                                new QMouseEvent(QEvent::MouseMove, grip + QPoint(30, 20),
                                                global + QPoint(30, 20), Qt::NoButton,
                                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(m_keypad,
                                new QMouseEvent(QEvent::MouseButtonRelease, grip + QPoint(30, 20),
                                                global + QPoint(30, 20), Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_keypad->pos(), start + QPoint(30, 20));

    dial(QStringLiteral("020*87654321#"));
    EXPECT_EQ(m_keypad->bsSkinEdit11->text(), QStringLiteral("020*87654321#"));
    click(m_keypad->bsSkinButton131);
    dial(QStringLiteral("02087654321"));
    m_script = {QStringLiteral("close")};
    click(m_keypad->bsSkinButton130);
    EXPECT_EQ(m_openedWindows, 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_TRUE(callRows(QStringLiteral("id")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sendlog")), 0);
}

TEST_F(SimulatedCallTest, RegionDialogFindsMobilePrefixesOnly)
{
    const QSqlDatabase regions = m_module->connClientqy.database();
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
    const Search searches[] = {
        {QStringLiteral("1380013888a8"), QString(), true},
        {QStringLiteral("013800138888"), QString(), true},
        {QString(), QStringLiteral("1'--"), false},
        {QStringLiteral("02087654321"), QString(), false},
    };
    for (const Search &search : searches) {
        m_dialogs.queueModal([&](QDialog *form) {
            auto *dialog = qobject_cast<TuFLdPhoneDqFind *>(form);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("在此处输入手机号码"));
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
                EXPECT_EQ(dialog->Label1->text(), QString(search.typed).remove(u'a'));
                EXPECT_EQ(dialog->Label3->text(), QStringLiteral("广东广州"));
                EXPECT_EQ(dialog->Label5->text(), QStringLiteral("移动全球通卡"));
                EXPECT_EQ(dialog->Label7->text(), QStringLiteral("020"));
                savePicture(*dialog, QStringLiteral("region_dialog.png"));
                dialog->Edit1->clear();
                EXPECT_FALSE(dialog->Panel1->isVisible());
            }
            dialog->hide();
            return int(QDialog::Rejected);
        });
        click(m_page->bsSkinButton57);
    }
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
}

// The box rings, the operator answers and hangs up; the call shows on the list, and the
// caller becomes a member from it.
TEST_F(SimulatedCallTest, EndToEndAnsweredCallBecomesAMember)
{
    const qint64 groupId = scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                                  {QStringLiteral("默认分组")});
    runCalls({"ring 1 13800138000", "offhook 1", "+20", "onhook 1", "close"});
    ASSERT_EQ(callRows(QStringLiteral("ztype || '|' || phone")),
              QStringList{QStringLiteral("来电|13800138000")});
    for (QRadioButton *kind : {m_page->bsSkinCheckRadioBox1, m_page->bsSkinCheckRadioBox7}) {
        click(kind);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("13800138000")});
        EXPECT_EQ(m_page->Label13->text(), QStringLiteral("当前电话信息：1条"));
    }
    click(m_page->bsSkinCheckRadioBox6);
    EXPECT_TRUE(listed().isEmpty());
    click(m_page->bsSkinCheckRadioBox1);

    QStringList prepared;
    m_otherModal = [&](QDialog *form) {
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        prepared << editor->bsSkinEdit2->text() << editor->bsSkinButton1->text()
                 << editor->bsSkinEdit4->text().left(2)
                 << editor->bsSkinPageControl1->tabText(editor->bsSkinPageControl1->currentIndex())
                 << QString::number(editor->bsSkinDBGrid14->model()->rowCount());
        savePicture(*editor, QStringLiteral("call_list_new_member.png"));
        type(editor->bsSkinEdit1, QStringLiteral("赵六"));
        editor->Edit1->setText(QString::number(groupId));
        editor->bsSkinEdit26->setText(QStringLiteral("默认分组"));
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    m_page->bsSkinDBGrid14->setCurrentIndex(m_page->bsSkinDBGrid14->model()->index(0, 1));
    choose(m_page->N32);
    EXPECT_EQ(prepared, (QStringList{QStringLiteral("13800138000"), QStringLiteral("增加会员"),
                                     QStringLiteral("HY"), QStringLiteral("来电记录"),
                                     QStringLiteral("1")}));
    EXPECT_EQ(text(QStringLiteral("SELECT khmc FROM Custom WHERE sj = ?"),
                   {QStringLiteral("13800138000")}),
              QStringLiteral("赵六"));
}

} // namespace
