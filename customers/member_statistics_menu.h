#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPushButton;
class TMemberPage;

// The member page's menu button "会员统计导出": the member lists by points, by card balance
// and by consumption, each under right 12.
class TMemberStatisticsMenu : public QObject {
    Q_OBJECT
public:
    explicit TMemberStatisticsMenu(TMemberPage &page);

    void MenuItem8Click();
    void N79Click();
    void N81Click();

    QPushButton *button = nullptr;
    QMenu *hytjpop = nullptr;
    QAction *MenuItem8 = nullptr;
    QAction *N79 = nullptr;
    QAction *N81 = nullptr;

private:
    // Opens the lists with one page shown and logs the line.
    void openLists(int page, const QString &caption, const QString &logLine);
};
