#include "app/TFmMain.h"
#include "app/area_extensions.h"
#include "core/main_window_services.h"
#include "data/TDataModule1.h"
#include "messaging/voice/TVoiceRecordsPage.h"
#include "messaging/voice/TVoiceWebTab.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The real main window with every area, shown as the program shows it, on a 1366×768 screen.
class SmallScreenTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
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
        MainWindowFixture::TearDown();
    }

    QRect screenArea() const { return m_window->screen()->availableGeometry(); }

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

    std::unique_ptr<TDataModule1> m_dataModule;
};

TEST_F(SmallScreenTest, EveryCommandOfEveryPageCanBeReached)
{
    EXPECT_TRUE(screenArea().contains(m_window->frameGeometry()))
        << m_window->frameGeometry().width() << "×" << m_window->frameGeometry().height();
    EXPECT_LE(m_window->minimumSizeHint().width(), screenArea().width());
    EXPECT_LE(m_window->minimumSizeHint().height(), screenArea().height());
    EXPECT_TRUE(m_window->statusBar()->isVisible());
    EXPECT_TRUE(screenArea().contains(QRect(
        m_window->statusBar()->mapToGlobal(QPoint(0, 0)), m_window->statusBar()->size())));

    for (QStackedWidget *stack : m_window->findChildren<QStackedWidget *>()) {
        for (int index = 0; index < stack->count(); ++index) {
            QWidget *page = stack->widget(index);
            bringForward(page);
            if (!page->isVisible())
                continue;
            SCOPED_TRACE(page->objectName().toStdString());
            const QStringList unreachable = unreachableButtons(*page);
            EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
        }
    }
    bringForward(m_window->page(QStringLiteral("bsSkinTabSheet1")));
    QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_1366x768.png"));
}

TEST_F(SmallScreenTest, TheVoiceRecordsCountDoesNotWidenTheWindow)
{
    auto *voiceWeb = m_window->findChild<TVoiceWebTab *>();
    auto *records = m_window->findChild<TVoiceRecordsPage *>();
    ASSERT_NE(voiceWeb, nullptr);
    ASSERT_NE(records, nullptr);
    bringForward(m_window->page(QStringLiteral("bsSkinTabSheet27")));
    QueuedClick(voiceWeb->bsSkinXFormButton27);
    bringForward(records);
    const QRect before = m_window->frameGeometry();
    QueuedClick(records->findChild<QPushButton *>(QStringLiteral("bsSkinButton168")));
    QCoreApplication::processEvents();
    auto *count = records->findChild<QLabel *>(QStringLiteral("bsSkinStdLabel75"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("共发送 0  批语音短信。")))
        << count->text().toStdString();
    EXPECT_EQ(m_window->frameGeometry(), before);
    EXPECT_TRUE(screenArea().contains(m_window->frameGeometry()));
    const QStringList unreachable =
        unreachableButtons(*m_window->page(QStringLiteral("bsSkinTabSheet27")));
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
    auto *simulatedCall = m_window->findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(simulatedCall, nullptr);
    EXPECT_TRUE(unreachableButtons(*simulatedCall->parentWidget()).isEmpty());
    QDir().mkpath(QStringLiteral(TELVORO_TEST_OUTPUT_DIR));
    m_window->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/voice_records_1366x768.png"));
}

} // namespace
