#pragma once

#include "calls/TuFLdPhoneDqFind.h"
#include "calls/call_list_area.h"
#include "calls/call_list_page.h"
#include "calls/simulated_call_keypad.h"
#include "customers/customers_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "messaging/sms_page/sms_area.h"
#include "tests/calls/call_window_fixture.h"

#include <QAction>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// The main window with the call list, the member and SMS areas and the keypad, over an open
// account whose call log the tests fill.
class CallListFixture : public CallWindowFixture {
protected:
    void attachAreas() override
    {
        // The counter's grid comes with the customers area, before the call list colours it.
        AttachCustomersArea();
        AttachSmsArea();
        AttachCallListArea();
    }
    void SetUp() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        CallWindowFixture::SetUp();
        m_page = m_window->findChild<TCallListPage *>();
        m_sms = m_window->findChild<TSmsSendPage *>();
        m_keypad = m_window->findChild<TSimulatedCallKeypad *>();
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_sms, nullptr);
        ASSERT_NE(m_keypad, nullptr);
    }

    qint64 addCall(const QString &time, const QString &phone, const QString &kind,
                   const QString &remark = QString(), const QString &recording = QString())
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("ldxx"),
                         {{QStringLiteral("ctime"), time},
                          {QStringLiteral("phone"), phone},
                          {QStringLiteral("ztype"), kind},
                          {QStringLiteral("bz"), remark},
                          {QStringLiteral("lyfilename"), recording}});
    }

    // A field of the rows the list shows, top to bottom.
    QStringList listed(const QString &field = QStringLiteral("phone"))
    {
        QStringList values;
        TDataset &calls = m_module->ldxxADOQuery;
        for (int row = 0; row < calls.recordCount(); ++row)
            values << calls.value(row, field).toString();
        return values;
    }

    // The row whose id it is, made current (and selected) as a click on it does.
    void makeCurrent(qint64 id)
    {
        const QStringList ids = listed(QStringLiteral("id"));
        const int row = static_cast<int>(ids.indexOf(QString::number(id)));
        ASSERT_GE(row, 0);
        QTableView *grid = m_page->bsSkinDBGrid14;
        grid->setCurrentIndex(grid->model()->index(row, 1));
    }

    void selectRows(const QList<int> &rows)
    {
        QTableView *grid = m_page->bsSkinDBGrid14;
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select
                                               | QItemSelectionModel::Rows);
    }

    // A menu item chosen through the event loop.
    static void choose(QAction *item)
    {
        QTimer::singleShot(0, item, &QAction::trigger);
        QCoreApplication::processEvents();
    }

    // Keys typed into a widget through the event loop.
    static void typeKeys(QWidget *widget, const QString &keys)
    {
        for (const QChar key : keys)
            QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key.toUpper().unicode(),
                                                              Qt::NoModifier, QString(key)));
        QCoreApplication::processEvents();
    }

    static void savePicture(QWidget &widget, const QString &name)
    {
        EXPECT_TRUE(widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + name));
    }

    QStringList smsNumbers() const
    {
        QStringList numbers;
        for (int row = 0; row < m_sms->lbTelphone->count(); ++row)
            numbers << m_sms->lbTelphone->item(row)->text();
        return numbers;
    }

    TCallListPage *m_page = nullptr;
    TSmsSendPage *m_sms = nullptr;
    TSimulatedCallKeypad *m_keypad = nullptr;
};
