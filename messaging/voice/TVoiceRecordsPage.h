#pragma once

#include "messaging/send_records/TBatchRecordsPage.h"

// "语音短信发送记录": the voice sends of a span of days, their batches and the export.
class TVoiceRecordsPage : public TBatchRecordsPage {
    Q_OBJECT
public:
    explicit TVoiceRecordsPage(QWidget *parent = nullptr);

    // bsSkinButton184Click: the text and batches of the current send.
    void detailsClick() override;

    QDateEdit *const DateTimePicker4;
    QDateEdit *const DateTimePicker5;
    QPushButton *const bsSkinButton168;
    QLabel *const bsSkinStdLabel75;
    QPushButton *const bsSkinButton184;
    QPushButton *const bsSkinButton209;
    QTableView *const bsSkinDBGrid18;
};
