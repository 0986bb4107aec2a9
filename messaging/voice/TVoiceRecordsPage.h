#pragma once

#include "messaging/send_records/TBatchRecordsPage.h"

// "语音短信发送记录": the voice sends of a span of days, their batches and the export, with
// the send log's "刷新内容", "提取失败手机号码" and "重新发送" (the SMS tab attaches them).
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
    QPushButton *const bsSkinButton194;
    QPushButton *const bsSkinButton198;
    QPushButton *const bsSkinButton199;
    QPushButton *const bsSkinButton196;
    QPushButton *const bsSkinButton207;
    QPushButton *const bsSkinButton208;
    QPushButton *const bsSkinButton209;
    QTableView *const bsSkinDBGrid18;
};
