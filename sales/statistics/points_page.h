/*
 * Declares the points page with its handlers and its filter and grid widgets. The widgets are
 * public fields, set by the constructor, and the handlers read them directly.
 */
#pragma once

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

// "会员积分查看": the points rows of a period.
class TPointsPage : public QWidget {
    Q_OBJECT
public:
    explicit TPointsPage(QWidget *parent = nullptr);

    // "...": puts a chosen member into bsSkinEdit7.
    void bsSkinButton85Click();
    // "查询".
    void bsSkinButton84Click();
    void bsSkinDBGrid10DblClick();

    QDateEdit *bsSkinDateEdit6 = nullptr;
    QDateEdit *bsSkinDateEdit5 = nullptr;
    QLineEdit *bsSkinEdit7 = nullptr;
    QPushButton *bsSkinButton85 = nullptr;
    QLineEdit *bsSkinEdit9 = nullptr;
    QPushButton *bsSkinButton84 = nullptr;
    QTableView *bsSkinDBGrid10 = nullptr;
};
