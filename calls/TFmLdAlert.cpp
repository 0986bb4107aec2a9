#include "calls/TFmLdAlert.h"

#include "calls/call_duration.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFmLdAlert::TFmLdAlert(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmLdAlert"));
    setWindowTitle(QStringLiteral("来电"));
    resize(804, 529);

    auto *grid = new QGridLayout(this);
    auto addRow = [&](int row, const QString &caption, QLabel *value) {
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1);
    };
    ldphone = namedLabel("ldphone", this);
    QFont large = ldphone->font();
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    ldphone->setFont(large);
    ldzt = namedLabel("ldzt", this);
    ldzt->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    ld_dq = namedLabel("ld_dq", this);
    time_len_labl = namedLabel("time_len_labl", this);
    Label3 = namedLabel("Label3", this);
    addRow(0, QStringLiteral("来电号码："), ldphone);
    grid->addWidget(ldzt, 0, 2);
    addRow(1, QStringLiteral("号码区域："), ld_dq);
    addRow(2, QStringLiteral("通话时长："), time_len_labl);
    addRow(3, QStringLiteral("来电时间："), Label3);

    bsSkinButton2 = new QPushButton(QStringLiteral("模拟接听电话"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    bsSkinButton2->hide();
    grid->addWidget(bsSkinButton2, 4, 1, Qt::AlignLeft);
    grid->setRowStretch(5, 1);
    auto *hint = new QLabel(QStringLiteral("温馨提示：通话完成直接关闭窗口就可以了"), this);
    grid->addWidget(hint, 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(16);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFmLdAlert::Timer1Timer);
    FormCreate();
}

TFmLdAlert::~TFmLdAlert() = default;

void TFmLdAlert::FormCreate()
{
    CallSeconds = 0;
    ForceClose = false;
    time_len_labl->setText(QStringLiteral("0"));
}

void TFmLdAlert::Timer1Timer()
{
    CallSeconds = static_cast<int>(CallDurationSeconds());
    time_len_labl->setText(QString::number(CallSeconds));
}
