/*
 * Appends the "会员统计导出" menu button to the member page's first button row. Each of its three items
 * opens Tjfdcform with one page shown and writes an operation-log line after the dialog closes,
 * all under the member-analysis export right.
 */
#include "customers/member_statistics_menu.h"

#include "core/main_window_services.h"
#include "customers/Tjfdcform.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/named_widget.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QMenu>
#include <QPushButton>

#include <memory>

TMemberStatisticsMenu::TMemberStatisticsMenu(TMemberPage &page) : QObject(&page)
{
    setObjectName(QStringLiteral("MemberStatisticsMenu"));
    QWidget *holder = page.btnAddClient->parentWidget();
    // The button is added to the end of buttonBar, so its place depends on when this object is
    // built relative to the other commands.
    button = vcl::button(QStringLiteral("会员统计导出"), "btnMemberStatistics", holder);
    hytjpop = vcl::named(new QMenu(button), "hytjpop");
    const auto add = [this](const QString &caption, const char *name) {
        QAction *action = hytjpop->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // The items open pages 0, 1 and 2 of the lists.
    MenuItem8 = add(QStringLiteral("根据积分导出"), "MenuItem8");
    N79 = add(QStringLiteral("卡内金额导出"), "N79");
    N81 = add(QStringLiteral("最近会员消费导出"), "N81");
    button->setMenu(hytjpop);
    page.buttonBar->addWidget(button);
    connect(MenuItem8, &QAction::triggered, this, &TMemberStatisticsMenu::MenuItem8Click);
    connect(N79, &QAction::triggered, this, &TMemberStatisticsMenu::N79Click);
    connect(N81, &QAction::triggered, this, &TMemberStatisticsMenu::N81Click);
}

void TMemberStatisticsMenu::MenuItem8Click()
{
    openLists(0, QStringLiteral("根据积分导出客户信息"), QStringLiteral("根据积分导出客户"));
}

void TMemberStatisticsMenu::N79Click()
{
    openLists(1, QStringLiteral("根据卡内金额查询导出"), QStringLiteral("根据卡内金额查询导出"));
}

void TMemberStatisticsMenu::N81Click()
{
    openLists(2, QStringLiteral("最近会员消费导出"), QStringLiteral("最近会员消费导出"));
}

void TMemberStatisticsMenu::openLists(int page, const QString &caption, const QString &logLine)
{
    // A refused right stops before the form opens, and nothing is logged.
    if (!Services().CheckRight(Right::MemberAnalysisExport,
                               QStringLiteral("您没有权限搜索统计会员资料，请联系管理。")))
        return;
    {
        // The form is destroyed when this block ends, before the log line is written.
        const std::unique_ptr<Tjfdcform> lists(new Tjfdcform);
        lists->ShowOnlyPage(page, caption);
        vcl::ShowModal(lists.get());
    }
    if (!dmSMS)
        return;
    // The line is logged after every opening, whatever was done in the form; a failure only goes
    // to the debug output, so the user sees no error.
    try {
        dmSMS->WriteOperationLog(logLine);
    } catch (const DatabaseError &error) {
        qWarning().noquote() << "operation log:" << error.message();
    }
}
