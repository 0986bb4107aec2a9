#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

// "发送预览": one row per number with the text it would receive.
class TFmSendPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFmSendPreview(QWidget *parent = nullptr);

    // Adds a row; a number or text that the expansion marked as empty or invalid gets its
    // first cell painted red.
    void addRow(int serial, const QString &name, const QString &number,
                const QString &sendTime, const QString &text);

    QTableWidget *lvSendPreview = nullptr;
    QPushButton *btnClose = nullptr;
};
