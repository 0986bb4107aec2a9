// The call window's controls and their layout.
#include "calls/TFmLdAlert.h"

#include "platform/vcl/data_grid.h"
#include "platform/vcl/named_widget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using vcl::named;

// Creates a label under parent and passes it through named with the given name.
QLabel *namedLabel(const char *name, QWidget *parent)
{
    return named(new QLabel(parent), name);
}

// The timer gets its interval but is not started; nothing here calls start.
QTimer *namedTimer(const char *name, int interval, QObject *parent)
{
    auto *timer = named(new QTimer(parent), name);
    timer->setInterval(interval);
    return timer;
}

} // namespace

TFmLdAlert::TFmLdAlert(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmLdAlert"));
    setWindowTitle(QStringLiteral("来电"));
    // Initial size only; the layouts below resize the contents with the window.
    resize(804, 529);

    auto *layout = new QVBoxLayout(this);
    bsSkinPageControl1 = named(new QTabWidget(this), "bsSkinPageControl1");
    // buildNotePage runs here, before the connects below, because it creates bsSkinButton2 and
    // bsSkinButton7, which those connects use.
    bsSkinPageControl1->addTab(buildNotePage(), QStringLiteral("通话备注"));
    bsSkinPageControl1->addTab(buildHistoryPage(), QStringLiteral("来电记录"));
    // Stretch 1 gives the tabs all spare height, while the bottom row keeps its natural height.
    layout->addWidget(bsSkinPageControl1, 1);

    auto *bottom = new QHBoxLayout;
    auto *hint = new QLabel(QStringLiteral("温馨提示：通话完成直接关闭窗口就可以了"), this);
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    bsSkinButton13 = named(new QPushButton(QStringLiteral("关闭并保存"), this), "bsSkinButton13");
    bsSkinButton1 = named(new QPushButton(QStringLiteral("强制关闭"), this), "bsSkinButton1");
    bottom->addWidget(hint);
    // The stretch pushes both buttons to the right edge and leaves the hint on the left.
    bottom->addStretch();
    bottom->addWidget(bsSkinButton13);
    bottom->addWidget(bsSkinButton1);
    layout->addLayout(bottom);

    // Timer1 and Timer3 have 1000 ms intervals and Timer2 10 ms; each fires only after something
    // starts it.
    Timer1 = namedTimer("Timer1", 1000, this);
    Timer2 = namedTimer("Timer2", 10, this);
    Timer3 = namedTimer("Timer3", 1000, this);
    connect(Timer1, &QTimer::timeout, this, &TFmLdAlert::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TFmLdAlert::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TFmLdAlert::Timer3Timer);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFmLdAlert::bsSkinButton2Click);
    connect(bsSkinButton7, &QPushButton::clicked, this, &TFmLdAlert::bsSkinButton7Click);
    connect(bsSkinButton13, &QPushButton::clicked, this, &TFmLdAlert::bsSkinButton13Click);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFmLdAlert::bsSkinButton1Click);
    // FormCreate is called last, once every widget exists and every signal is connected.
    FormCreate();
}

TFmLdAlert::~TFmLdAlert() = default;

QWidget *TFmLdAlert::buildNotePage()
{
    auto *page = named(new QWidget, "bsSkinTabSheet1");
    // Two columns: the field grid takes three parts of the width and the remarks box one.
    auto *columns = new QHBoxLayout(page);
    auto *grid = new QGridLayout;
    columns->addLayout(grid, 3);
    // Captions are unnamed labels parented to the page, so they are freed along with it.
    const auto caption = [page](const QString &text) { return new QLabel(text, page); };

    ldphone = namedLabel("ldphone", page);
    QFont large = ldphone->font();
    // The number label gets a bold font 8 points larger than its default.
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    ldphone->setFont(large);
    ldzt = namedLabel("ldzt", page);
    ldzt->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    ld_dq = namedLabel("ld_dq", page);
    time_len_labl = namedLabel("time_len_labl", page);
    khname = namedLabel("khname", page);
    khgroup = namedLabel("khgroup", page);
    Label3 = namedLabel("Label3", page);
    Label6 = namedLabel("Label6", page);
    Label6->setWordWrap(true);

    // Rows 0 to 4 put a caption in column 0 and its value in column 1; rows 1 and 2 add a second
    // pair in columns 2 and 3, and wide values span columns 1 to 3.
    grid->addWidget(caption(QStringLiteral("来电号码：")), 0, 0, Qt::AlignRight);
    grid->addWidget(ldphone, 0, 1);
    grid->addWidget(ldzt, 0, 2, 1, 2);
    grid->addWidget(caption(QStringLiteral("号码区域：")), 1, 0, Qt::AlignRight);
    grid->addWidget(ld_dq, 1, 1);
    grid->addWidget(caption(QStringLiteral("通话时长：")), 1, 2, Qt::AlignRight);
    grid->addWidget(time_len_labl, 1, 3);
    grid->addWidget(caption(QStringLiteral("客户姓名：")), 2, 0, Qt::AlignRight);
    grid->addWidget(khname, 2, 1);
    grid->addWidget(caption(QStringLiteral("客户分组：")), 2, 2, Qt::AlignRight);
    grid->addWidget(khgroup, 2, 3);
    grid->addWidget(caption(QStringLiteral("来电时间：")), 3, 0, Qt::AlignRight);
    grid->addWidget(Label3, 3, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("会员地址：")), 4, 0, Qt::AlignRight);
    grid->addWidget(Label6, 4, 1, 1, 3);

    // The two line edits share row 5 side by side, like the pairs in rows 1 and 2.
    bsSkinEdit1 = named(new QLineEdit(page), "bsSkinEdit1");
    bsSkinEdit1->setToolTip(QStringLiteral("例如：输入桌号、房号，在挂机短信里面使用"));
    bsSkinEdit2 = named(new QLineEdit(page), "bsSkinEdit2");
    bsSkinEdit2->setToolTip(QStringLiteral("例如：早餐、晚餐"));
    grid->addWidget(caption(QStringLiteral("挂机字段：")), 5, 0, Qt::AlignRight);
    grid->addWidget(bsSkinEdit1, 5, 1);
    grid->addWidget(caption(QStringLiteral("挂机字段2：")), 5, 2, Qt::AlignRight);
    grid->addWidget(bsSkinEdit2, 5, 3);

    Memo1 = named(new QPlainTextEdit(page), "Memo1");
    grid->addWidget(caption(QStringLiteral("来电记录：")), 6, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo1, 6, 1, 1, 3);
    Memo2 = named(new QPlainTextEdit(page), "Memo2");
    Memo2->setReadOnly(true);
    // Memo2 is read-only and capped at 64 pixels high; Memo1 above takes the spare height through
    // the stretch on row 6.
    Memo2->setMaximumHeight(64);
    grid->addWidget(caption(QStringLiteral("挂机短信内容：")), 7, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo2, 7, 1, 1, 3);

    auto *commands = new QHBoxLayout;
    CheckBox1 = named(new QCheckBox(QStringLiteral("是否发触发短信"), page), "CheckBox1");
    bsSkinButton7 = named(new QPushButton(QStringLiteral("增加会员"), page), "bsSkinButton7");
    bsSkinButton2 =
        named(new QPushButton(QStringLiteral("模拟接听电话"), page), "bsSkinButton2");
    // bsSkinButton2 is built, connected and laid out, but hidden.
    bsSkinButton2->hide();
    ProgressBar1 = named(new QProgressBar(page), "ProgressBar1");
    // Range 0 to 10, starting empty, with no text and hidden.
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    commands->addWidget(CheckBox1);
    commands->addStretch();
    commands->addWidget(ProgressBar1);
    commands->addWidget(bsSkinButton2);
    commands->addWidget(bsSkinButton7);
    // The command row spans columns 1 to 3 below the memos.
    grid->addLayout(commands, 8, 1, 1, 3);
    // Row 6 (Memo1) takes extra height, and value columns 1 and 3 take extra width while the
    // caption columns keep their natural width.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *remarks = new QGroupBox(page);
    auto *remarksLayout = new QVBoxLayout(remarks);
    remarksLayout->addWidget(new QLabel(QStringLiteral("客户备注资料："), remarks));
    Memo3 = named(new QPlainTextEdit(remarks), "Memo3");
    Memo3->setReadOnly(true);
    // Memo3 fills the remarks box below its caption.
    remarksLayout->addWidget(Memo3, 1);
    columns->addWidget(remarks, 1);
    return page;
}

QWidget *TFmLdAlert::buildHistoryPage()
{
    auto *page = named(new QWidget, "bsSkinTabSheet2");
    auto *layout = new QVBoxLayout(page);
    // The history page holds only this grid, which fills it.
    bsSkinDBGrid14 = NewGrid(QStringLiteral("bsSkinDBGrid14"), page);
    bsSkinDBGrid14->setWordWrap(false);
    layout->addWidget(bsSkinDBGrid14);
    return page;
}
