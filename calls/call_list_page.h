#pragma once

#include "calls/call_list_queries.h"

#include <QWidget>

#include <optional>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class TDataset;

// The call-management page "来电管理": the call log (ldxxADOQuery) filtered by kind and day,
// and what the operator does with the callers of the selected rows.
class TCallListPage : public QWidget {
    Q_OBJECT
public:
    TCallListPage(TDataset &calls, QWidget *parent);

    // The button "设置挂机短信" of the page joins the kind boxes.
    void placeHangupSmsButton(QWidget *button);

    // Kind filters.
    void bsSkinCheckRadioBox6Click();
    void bsSkinCheckRadioBox7Click();
    void bsSkinCheckRadioBox8Click();
    void bsSkinCheckRadioBox1Click();
    // "查询", "全选", "反选", "导入来电号码到短信", "查询号码归属地".
    void bsSkinButton13Click();
    void bsSkinXFormButton14Click();
    void bsSkinButton18Click();
    void bsSkinButton37Click();
    void bsSkinButton57Click();
    // The caller's member (also N32), "打开文件目录", "发送短信".
    void bsSkinDBGrid14DblClick();
    void N75Click();
    void N76Click();

    QRadioButton *bsSkinCheckRadioBox6 = nullptr;
    QRadioButton *bsSkinCheckRadioBox7 = nullptr;
    QRadioButton *bsSkinCheckRadioBox8 = nullptr;
    QRadioButton *bsSkinCheckRadioBox1 = nullptr;
    QWidget *bsSkinPanel29 = nullptr;
    QDateEdit *bsSkinDateEdit1 = nullptr;
    QDateEdit *bsSkinDateEdit2 = nullptr;
    QLabel *Label13 = nullptr;
    QPushButton *bsSkinButton13 = nullptr;
    QPushButton *bsSkinXFormButton14 = nullptr;
    QPushButton *bsSkinButton18 = nullptr;
    QPushButton *bsSkinButton37 = nullptr;
    QPushButton *bsSkinButton57 = nullptr;
    QTableView *bsSkinDBGrid14 = nullptr;
    QMenu *ldPopupMenu = nullptr;
    QAction *N32 = nullptr;
    QAction *N75 = nullptr;
    QAction *N76 = nullptr;

private:
    QWidget *buildKindPanel();
    QWidget *m_kindPanel = nullptr;
    QWidget *buildBar();
    void buildGrid();
    CallListKind selectedKind() const;
    void showKind(CallListKind kind);
    void showCount();
    // The trimmed phone of the current row when it is a number; else the refusal and nothing.
    std::optional<QString> currentNumber();

    TDataset &m_calls;
};
