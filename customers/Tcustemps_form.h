#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small input dialog: one label, one text box, "确认" and "取消". Its user sets the
// caption and the label.
class Tcustemps_form : public QDialog {
    Q_OBJECT
public:
    explicit Tcustemps_form(QWidget *parent = nullptr);

    QLabel *lblPrompt = nullptr;
    QLineEdit *bsSkinEdit9 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};
