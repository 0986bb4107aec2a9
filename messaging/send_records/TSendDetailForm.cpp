/*
 * Builds the dialog that both detail windows share around a dataset the caller has already opened.
 * The grid shows that dataset, and the exports and the resend read it row by row. Callers call
 * setRecord before showing, so RecordId and the header are ready for the search and the resend.
 * They call allowResend only for the failed-numbers view. Subclasses supply searchNumber.
 */
#include "messaging/send_records/TSendDetailForm.h"

#include "data/dataset.h"
#include "platform/vcl/data_grid.h"
#include "messaging/send_records/send_record_exports.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TSendDetailForm::TSendDetailForm(const Kind &kind, TDataset &details, QWidget *parent)
    : QDialog(parent), m_details(details), m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    resize(760, 520);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The content box is capped at 90 pixels, so the grid, with stretch 1, takes the rest of the
    // height.
    Memo1->setMaximumHeight(90);

    bsSkinEdit3 = new QLineEdit(this);
    bsSkinEdit3->setObjectName(QStringLiteral("bsSkinEdit3"));
    btnSearchSendLog = new QPushButton(QStringLiteral("查询"), this);
    btnSearchSendLog->setObjectName(QStringLiteral("btnSearchSendLog"));
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询号码是否存在"), this));
    search->addWidget(bsSkinEdit3, 1);
    search->addWidget(btnSearchSendLog);

    bsSkinDBGrid1 = NewGrid(QStringLiteral("bsSkinDBGrid1"), this);
    ShowRecordColumns(bsSkinDBGrid1, details.model(), kind.columns);

    m_resendButton = new QPushButton(kind.resendCaption, this);
    m_resendButton->setObjectName(kind.resendName);
    // Stays hidden until allowResend receives a send page.
    m_resendButton->setVisible(false);
    btnExport = new QToolButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setText(QStringLiteral("导出"));
    // InstantPopup opens the menu on any click, so the button has no command of its own.
    btnExport->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(btnExport);
    N1 = exportMenu->addAction(QStringLiteral("文本文件"));
    N1->setObjectName(QStringLiteral("N1"));
    Excel1 = exportMenu->addAction(QStringLiteral("Excel文件"));
    Excel1->setObjectName(QStringLiteral("Excel1"));
    btnExport->setMenu(exportMenu);
    btnExit = new QPushButton(QStringLiteral("关闭"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_resendButton);
    commands->addStretch();
    commands->addWidget(btnExport);
    commands->addWidget(btnExit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("发送内容："), this));
    layout->addWidget(Memo1);
    layout->addLayout(search);
    layout->addWidget(bsSkinDBGrid1, 1);
    layout->addLayout(commands);

    connect(btnSearchSendLog, &QPushButton::clicked, this,
            &TSendDetailForm::btnSearchSendLogClick);
    connect(N1, &QAction::triggered, this, &TSendDetailForm::N1Click);
    connect(Excel1, &QAction::triggered, this, &TSendDetailForm::Excel1Click);
    connect(btnExit, &QPushButton::clicked, this, &TSendDetailForm::btnExitClick);
    connect(m_resendButton, &QPushButton::clicked, this,
            &TSendDetailForm::resendFailedNumbers);
}

void TSendDetailForm::setRecord(const SendRecordHeader &header)
{
    m_header = header;
    RecordId = header.id;
    Memo1->setPlainText(header.content);
}

void TSendDetailForm::allowResend(TSmsSendPage *sendPage)
{
    m_sendPage = sendPage;
    m_resendButton->setVisible(sendPage != nullptr);
}

void TSendDetailForm::N1Click()
{
    // Rows are built from the whole dataset using the kind's time column, and the content text is
    // also passed as the text export's second argument.
    ExportDetailsToText(DetailExportRows(m_details, m_kind.timeField, Memo1->toPlainText()),
                        Memo1->toPlainText());
}

void TSendDetailForm::Excel1Click()
{
    ExportDetailsToExcel(DetailExportRows(m_details, m_kind.timeField, Memo1->toPlainText()),
                         m_kind.caption);
}

void TSendDetailForm::btnSearchSendLogClick()
{
    searchNumber(bsSkinEdit3->text());
}

void TSendDetailForm::btnExitClick()
{
    // Closing rejects the dialog; only a successful resend accepts it.
    reject();
}

void TSendDetailForm::resendFailedNumbers()
{
    // Without allowResend the button stays hidden, and this returns.
    if (!m_sendPage)
        return;
    QStringList numbers;
    const int count = m_details.recordCount();
    // Every row's PhoneNum is collected, not only the selected rows. The grid holds whatever the
    // caller opened, which in the failed-numbers view is the result of OpenFailedNumbers.
    for (int row = 0; row < count; ++row)
        numbers << m_details.value(row, QStringLiteral("PhoneNum")).toString();
    // The dialog stays open when ResendFailedNumbers returns false.
    if (ResendFailedNumbers(*m_sendPage, m_header, numbers))
        accept();
}
