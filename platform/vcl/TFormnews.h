#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

// The plain memo dialog "Quenlow新闻". The caller sets the caption and the memo text, shows
// the button panel when the text may be changed, and reads the memo when the result is 1.
class TFormnews : public QDialog {
    Q_OBJECT
public:
    explicit TFormnews(QWidget *parent = nullptr);

    QPlainTextEdit *bsSkinMemo1 = nullptr;
    // "保存修改" (result 1) and "取消" (result 2); hidden unless the caller shows it.
    QFrame *Panel1 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
};
