/*
 * Test base for the staff windows. On top of the database fixture it opens the account's
 * databases, points the global dmSMS at the fixture's module, and starts a session whose operator
 * holds every right. It clears that global again before the base tears down. Helpers write
 * employee rows straight into E_Emp_Data and save small pictures under the home directory. Clicks,
 * keys and mouse events are posted to widgets and then processed, so handlers run as they would
 * for a user, and counts of employees and syslog lines read the results back.
 */
#pragma once

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHeaderView>
#include <QTableView>

// An open account with a started session and every right, and the input a user gives the
// staff windows, delivered through the event loop.
class EmployeesFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The base setup runs first. The databases are opened before dmSMS points at the module,
        // so code that reaches through dmSMS finds them already open.
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("店长");
        Session.OperatorRights.fill(true);
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so dmSMS never points at the module after the fixture
        // is gone.
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // An employee written directly: name, the other columns as given; its ID.
    int addEmployee(const QString &name,
                    const std::vector<std::pair<QString, QVariant>> &others = {},
                    bool former = false)
    {
        // inorout is 1 for a former employee and 0 otherwise. The columns in others are appended
        // after these two, unchanged.
        std::vector<std::pair<QString, QVariant>> values = {
            {QStringLiteral("Emp_Name"), name}, {QStringLiteral("inorout"), former ? 1 : 0}};
        values.insert(values.end(), others.begin(), others.end());
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("E_Emp_Data"), values));
    }

    // A small picture file under the home; its path.
    QString writePicture(const QString &name, QColor colour = Qt::red)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = homePath(name);
        // EXPECT rather than ASSERT, so the path is still returned when saving fails.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static void click(QAbstractButton *button) { QueuedClick(button); }

    static void post(QWidget *widget, QEvent *event)
    {
        QCoreApplication::postEvent(widget, event);
        // Processed at once, so the event has been handled before the helper returns.
        QCoreApplication::processEvents();
    }

    static void key(QWidget *widget, int key)
    {
        post(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

    // A double click on a widget's centre, or on a grid row (press, release, double click).
    static void doubleClick(QWidget *widget, QPointF at = QPointF(-1, -1))
    {
        // A negative x means no point was given, and the centre is used; a 100×40 widget is hit at
        // (50, 20).
        if (at.x() < 0)
            at = QPointF(widget->width() / 2.0, widget->height() / 2.0);
        // All four events are posted first and handled by the one processEvents below, in the
        // order a real double click arrives.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // The left button counts as held on the press and the double click, and as released on
            // each release.
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                                Qt::LeftButton, held,
                                                                Qt::NoModifier));
        }
        QCoreApplication::processEvents();
    }
    static void doubleClickRow(QTableView *grid, int row)
    {
        // The column shown first, which may not be logical column 0 if the header was reordered,
        // so the click lands on a visible cell.
        const int shown = grid->horizontalHeader()->logicalIndex(0);
        const QRect cell = grid->visualRect(grid->model()->index(row, shown));
        doubleClick(grid->viewport(), QPointF(cell.center()));
    }

    qint64 employeeCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM E_Emp_Data")); }
    qint64 logCount(const QString &line)
    {
        // Counts only syslog lines whose cznr equals line exactly.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"), {line});
    }
};
