#pragma once

#include "data/dataset.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class TdmSMS;

// "会员资料过滤": the members that the duplicate filter would delete, for the user to confirm.
// "修改删除" closes with OK, "取消" with cancel.
class Tcustomgl_Form : public QDialog {
    Q_OBJECT
public:
    // Lists exactly those members (by ID, in that order). Throws DatabaseError.
    Tcustomgl_Form(TdmSMS &module, const std::vector<int> &memberIds, QWidget *parent = nullptr);

    QLabel *bsSkinStdLabel1 = nullptr;
    QLabel *bsSkinStdLabel2 = nullptr;
    QTableView *qryClientType = nullptr;
    QPushButton *bsSkinXFormButton11 = nullptr;
    QPushButton *bsSkinXFormButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDataset m_members;
};
