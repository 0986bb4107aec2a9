#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableView;

// "语音短信查看": a send's content and its batches with the provider's answers.
class TFyydxxj : public QDialog {
    Q_OBJECT
public:
    explicit TFyydxxj(QWidget *parent = nullptr);

    void btnExitClick();
    // The numbers of the batch in that row of the grid, one a line; none for -1.
    void showNumbersOfRow(int row);

    QPlainTextEdit *Memo1 = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *btnExit = nullptr;
    // "预览": shown for web messages only.
    QPushButton *bsSkinXFormButton1 = nullptr;
};
