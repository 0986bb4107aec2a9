#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "过滤掉的非法号码": the numbers a filter removed. One instance, made on first use and
// owned by the window, serves every filter.
class TFmInvalidPhone : public QDialog {
    Q_OBJECT
public:
    static TFmInvalidPhone *Instance(QWidget *owner);

    // Fills the memo and the count line.
    void ShowNumbers(const QStringList &numbers);

    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnOk = nullptr;

private:
    explicit TFmInvalidPhone(QWidget *owner);
};
