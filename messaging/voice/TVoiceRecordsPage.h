#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "语音短信发送记录": the voice sends of a span of days, their batches and the export.
class TVoiceRecordsPage : public QWidget {
    Q_OBJECT
public:
    explicit TVoiceRecordsPage(QWidget *parent = nullptr);

    void bsSkinButton168Click();
    void bsSkinButton184Click();
    void bsSkinButton209Click();

    QDateEdit *DateTimePicker4 = nullptr;
    QDateEdit *DateTimePicker5 = nullptr;
    QPushButton *bsSkinButton168 = nullptr;
    QLabel *bsSkinStdLabel75 = nullptr;
    QPushButton *bsSkinButton184 = nullptr;
    QPushButton *bsSkinButton209 = nullptr;
    QTableView *bsSkinDBGrid18 = nullptr;

private:
    void bindGrid();
};
