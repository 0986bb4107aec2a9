#pragma once

#include "customers/Tkhzlshow.h"
#include "customers/counter_desk.h"
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <functional>

// Selects the first row of the grid by a click on it, as the shopkeeper does.
inline void ClickFirstRow(QTableView &grid)
{
    grid.scrollToTop();
    QueuedMouseClick(grid.viewport(), grid.visualRect(grid.model()->index(0, 0)).center());
}

// A modal window of kind Form, shown and worked as `work` does it; its result once it closes.
template <class Form>
vcl::ScriptedDialogs::ModalHandler Worked(std::function<void(Form &)> work)
{
    return [work = std::move(work)](QDialog *dialog) {
        auto *form = qobject_cast<Form *>(dialog);
        EXPECT_NE(form, nullptr) << dialog->metaObject()->className();
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        QCoreApplication::processEvents();
        work(*form);
        form->hide();
        return form->result();
    };
}

// The main window on the laptop screen, a stored-value member and goods dear enough for wide
// amounts, which the member buys at the counter.
class CounterSaleOnTheScreen : public SmallScreenTest {
protected:
    // The member and the goods the window finds.
    void addMemberAndGoods()
    {
        const QSqlDatabase database = m_module->connClient.database();
        InsertRow(database, QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), m_memberName},
                   {QStringLiteral("hykh"), m_card},
                   {QStringLiteral("klx"), QStringLiteral("储值卡")},
                   {QStringLiteral("knje"), MoneyValue(Money::parse(u"98888.8"))},
                   {QStringLiteral("sj"), QStringLiteral("13800138000")}});
        std::vector<std::pair<QString, QVariant>> goods{{QStringLiteral("spmc"), m_goods},
                        {QStringLiteral("dj"), MoneyValue(Money::parse(u"8888.88"))},
                        {QStringLiteral("sl"), 10}};
        if (!m_barcode.isEmpty())
            goods.emplace_back(QStringLiteral("txm"), m_barcode);
        InsertRow(database, QStringLiteral("spxx"), goods);
    }

    void showPage(const char *name)
    {
        QTabWidget *pages = m_window->bsSkinPageControl1;
        QWidget *page = m_window->page(QString::fromLatin1(name));
        auto *tabs = pages->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(tabs, nullptr);
        QueuedMouseClick(tabs, tabs->tabRect(pages->indexOf(page)).center());
        ASSERT_EQ(pages->currentWidget(), page);
    }

    // The card number typed at the counter, 查询, the member the list finds confirmed.
    void lookUpTheMember(TCounterDesk &desk)
    {
        desk.bsSkinEdit1->setFocus();
        desk.bsSkinEdit1->clear();
        QueuedTyping(desk.bsSkinEdit1, m_card);
        m_dialogs.queueModal(Worked<Tkhzlshow>([](Tkhzlshow &list) { QueuedClick(list.btnOk); }));
        QueuedClick(desk.bsSkinButton1);
        ASSERT_EQ(desk.khmc->text(), m_memberName);
    }

    // 增加消费 for the desk's member: two of the goods, paid from the card.
    void sellToTheMember(TCounterDesk &desk)
    {
        m_dialogs.queueModal(Worked<TuFmuCustomXF>([this](TuFmuCustomXF &checkout) {
            for (int count = 0; count < 2; ++count) {
                checkout.bsSkinEdit6->clear();
                QueuedTyping(checkout.bsSkinEdit6, m_goods);
                QueuedClick(checkout.btnScan);
            }
            // The payment window opens on the card's balance; 确认 takes it.
            m_dialogs.queueModal(Worked<TuFmqrfkxx>(
                [](TuFmqrfkxx &payment) { QueuedClick(payment.bsSkinButton5); }));
            QueuedClick(checkout.btnAction1);
        }));
        QueuedClick(desk.bsSkinButton7);
        ASSERT_TRUE(m_dialogs.wasShown(QStringLiteral("本次消费收款成功！")))
            << m_dialogs.texts().join(u'\n').toStdString();
    }

    TCounterDesk &counterDesk()
    {
        auto *desk = m_window->findChild<TCounterDesk *>();
        EXPECT_NE(desk, nullptr);
        return *desk;
    }

    QString m_card = QStringLiteral("HY-8801");
    QString m_memberName = QStringLiteral("钱多多");
    QString m_goods = QStringLiteral("礼品套装");
    QString m_barcode;
};
