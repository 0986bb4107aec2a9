#pragma once

#include "app/TFmMain.h"
#include "app/area_extensions.h"
#include "core/main_window_services.h"
#include "data/TDataModule1.h"
#include "tests/app/main_window_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <qpa/qwindowsysteminterface.h>

#include <memory>

// The real main window with every area, shown as the program shows it, on a 1366×768 screen
// whose desktop may keep panels at its edges.
class SmallScreenTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setAvailableArea(screen().geometry().marginsRemoved(desktopPanels()));
        prepareData();
        m_dataModule = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_dataModule.get();
        ResetMainWindowExtensions();
        RegisterAreaExtensions();
        m_window = std::make_unique<TFmMain>();
        m_window->FormCreate();
        m_window->ShowOnScreen();
        Session.OperatorRights.fill(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        m_window.reset();
        ResetMainWindowExtensions();
        DataModule1 = nullptr;
        m_dataModule.reset();
        setAvailableArea(screen().geometry());
        MainWindowFixture::TearDown();
    }

    // The room the desktop's panels take at the screen's edges; none unless a test says.
    virtual QMargins desktopPanels() const { return {}; }

    // Rows the window should find when it opens.
    virtual void prepareData() {}

    QRect screenArea() const { return m_window->screen()->availableGeometry(); }

    static QScreen &screen() { return *QGuiApplication::primaryScreen(); }

    // Tells the application, as a desktop would, that windows have only `area` of the screen.
    static void setAvailableArea(const QRect &area)
    {
        QWindowSystemInterface::handleScreenGeometryChange(&screen(), screen().geometry(), area);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    // Puts `page` in front in each notebook above it, as a click on its tab would.
    static void bringForward(QWidget *page)
    {
        for (QWidget *child = page; child->parentWidget(); child = child->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget());
            if (!stack)
                continue;
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
        QCoreApplication::processEvents();
    }

    // The visible buttons under `root` that cannot be brought whole onto the screen, each
    // after the scroll areas around it have scrolled to it.
    QStringList unreachableButtons(QWidget &root) const
    {
        QStringList found;
        for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
            // The tab bars' arrows and the grids' corner buttons are no commands.
            if (!button->isVisible() || qobject_cast<QTabBar *>(button->parentWidget())
                || qobject_cast<QAbstractItemView *>(button->parentWidget()))
                continue;
            for (QWidget *holder = button->parentWidget(); holder;
                 holder = holder->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(holder))
                    area->ensureWidgetVisible(button, 0, 0);
            }
            QCoreApplication::processEvents();
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            if (!screenArea().contains(onScreen)
                || button->visibleRegion().boundingRect() != button->rect())
                found << QString::fromLatin1(button->metaObject()->className()) + u' '
                             + button->objectName() + u'(' + button->text() + QStringLiteral(")@")
                             + button->parentWidget()->objectName();
        }
        return found;
    }

    // Saves a picture of `widget` beside the test binary.
    static void savePicture(QWidget &widget, const QString &name)
    {
        QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
        widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/") + name);
    }

    std::unique_ptr<TDataModule1> m_dataModule;
};
