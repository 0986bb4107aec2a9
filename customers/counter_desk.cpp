#include "customers/counter_desk.h"

#include "core/gbk_text.h"
#include "customers/Tkhzlshow.h"
#include "customers/desk_member_loader.h"
#include "data/TdmSMS.h"
#include "data/desk_member.h"
#include "data/sql_statement.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString AllMembers = QStringLiteral("Select *  from Custom ");

// The columns the lookup box searches; the mobile number only for an 11-byte text.
QStringList lookupColumns(const QString &text)
{
    QStringList columns{QStringLiteral("hykh"), QStringLiteral("gjz"),  QStringLiteral("txdz"),
                        QStringLiteral("email"), QStringLiteral("khmc"), QStringLiteral("sfz"),
                        QStringLiteral("gsmc"), QStringLiteral("jm")};
    if (EncodeGb18030(text).size() == 11)
        columns << QStringLiteral("sj");
    return columns;
}

// The IDs of the members the text is found in (anywhere, literally).
QList<int> lookUp(TdmSMS &module, const QString &text)
{
    QStringList tests;
    QVariantList values;
    const QString pattern = u'%' + EscapeLike(text) + u'%';
    for (const QString &column : lookupColumns(text)) {
        tests << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << pattern;
    }
    QSqlQuery query =
        RunStatement(module.connClient.database(),
                     QStringLiteral("SELECT ID FROM Custom WHERE (%1)").arg(tests.join(u" OR ")),
                     values);
    QList<int> ids;
    while (query.next() && ids.size() < 2)
        ids << query.value(0).toInt();
    return ids;
}

} // namespace

TCounterDesk::TCounterDesk(QWidget &window, QWidget *parent)
    : QFrame(parent), m_window(window)
{
    setObjectName(QStringLiteral("pnlCounterDesk"));
    auto *layout = new QVBoxLayout(this);

    auto *lookupRow = new QHBoxLayout;
    lookupRow->addWidget(new QLabel(QStringLiteral("请输入会员卡编号或姓名"), this));
    bsSkinEdit1 = new QLineEdit(this);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    lookupRow->addWidget(bsSkinEdit1, 1);
    const auto button = [this, lookupRow](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        lookupRow->addWidget(b);
        return b;
    };
    bsSkinButton1 = button("bsSkinButton1", QStringLiteral("查询(回车)"));
    btnShowkh = button("btnShowkh", QStringLiteral("浏览(F8)"));
    bsSkinButton4 = button("bsSkinButton4", QStringLiteral("清除会员信息"));
    layout->addLayout(lookupRow);

    showkh = new QAction(QStringLiteral("浏览(F8)"), &window);
    showkh->setObjectName(QStringLiteral("showkh"));
    showkh->setShortcut(QKeySequence(Qt::Key_F8));
    showkh->setShortcutContext(Qt::WindowShortcut);
    window.addAction(showkh);

    auto *grid = new QGridLayout;
    int row = 0;
    int column = 0;
    const auto field = [this, grid, &row, &column](const char *name, QLabel **caption,
                                                   const QString &captionText) {
        auto *captionLabel = new QLabel(captionText, this);
        if (caption) {
            *caption = captionLabel;
            captionLabel->setObjectName(caption == &bsSkinLabel5 ? QStringLiteral("bsSkinLabel5")
                                                                 : QStringLiteral("bsSkinLabel13"));
        }
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(captionLabel, row, column * 2, Qt::AlignRight);
        grid->addWidget(value, row, column * 2 + 1);
        if (++column == 2) {
            column = 0;
            ++row;
        }
        return value;
    };
    khmc = field("khmc", nullptr, QStringLiteral("会员姓名："));
    khmc->setStyleSheet(QStringLiteral("color: red;"));
    hykh = field("hykh", nullptr, QStringLiteral("会员卡号："));
    knje = field("knje", &bsSkinLabel5, QString());
    hyje = field("hyje", &bsSkinLabel13, QString());
    hyjf = field("hyjf", nullptr, QStringLiteral("会员积分："));
    Label14 = field("Label14", nullptr, QStringLiteral("会员卡的类型："));
    kajb = field("kajb", nullptr, QStringLiteral("会员卡级别："));
    labPhone = field("labPhone", nullptr, QStringLiteral("联系电话："));
    labgsmc = field("labgsmc", nullptr, QStringLiteral("公司名称："));
    Label16 = field("Label16", nullptr, QStringLiteral("最后消费时间："));
    bsSkinLabel9 = field("bsSkinLabel9", nullptr, QStringLiteral("会员到期时间："));
    Label15 = field("Label15", nullptr, QStringLiteral("联系地址："));
    layout->addLayout(grid);
    hyid = new QLabel(this);
    hyid->setObjectName(QStringLiteral("hyid"));
    hyid->hide();
    xflx = new QLabel(this);
    xflx->setObjectName(QStringLiteral("xflx"));
    xflx->hide();
    layout->addStretch(1);

    connect(bsSkinEdit1, &QLineEdit::returnPressed, this, &TCounterDesk::bsSkinEdit1Return);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TCounterDesk::bsSkinButton1Click);
    connect(btnShowkh, &QPushButton::clicked, this, &TCounterDesk::showkhExecute);
    connect(showkh, &QAction::triggered, this, &TCounterDesk::showkhExecute);
    connect(bsSkinButton4, &QPushButton::clicked, this, &TCounterDesk::bsSkinButton4Click);
    connect(&DeskMember(), &ConsumptionDeskMember::changed, this, &TCounterDesk::showDesk);
    showDesk();
}

void TCounterDesk::showDesk()
{
    const DeskMemberLabels &labels = DeskMember().labels;
    const std::pair<QLabel *, const QString *> shown[] = {
        {khmc, &labels.khmc},       {knje, &labels.knje},
        {hyjf, &labels.hyjf},       {hyje, &labels.hyje},
        {labgsmc, &labels.labgsmc}, {labPhone, &labels.labPhone},
        {hyid, &labels.hyid},       {xflx, &labels.xflx},
        {hykh, &labels.hykh},       {Label14, &labels.Label14},
        {kajb, &labels.kajb},       {Label16, &labels.Label16},
        {bsSkinLabel9, &labels.bsSkinLabel9}, {Label15, &labels.Label15},
        {bsSkinLabel5, &labels.bsSkinLabel5}, {bsSkinLabel13, &labels.bsSkinLabel13},
    };
    for (const auto &[label, text] : shown)
        label->setText(*text);
}

void TCounterDesk::bsSkinEdit1Return()
{
    const QString text = bsSkinEdit1->text();
    if (text.isEmpty()) {
        showkhExecute();
        return;
    }
    if (!dmSMS)
        return;
    const QList<int> found = lookUp(*dmSMS, text);
    if (found.size() == 1 && LoadDeskMemberById(*dmSMS, found.first())) {
        bsSkinEdit1->clear();
        return;
    }
    chooseMember(text);
}

void TCounterDesk::bsSkinButton1Click()
{
    chooseMember(bsSkinEdit1->text());
}

void TCounterDesk::showkhExecute()
{
    chooseMember(QString());
}

void TCounterDesk::bsSkinButton4Click()
{
    DeskMember().clear();
}

void TCounterDesk::chooseMember(const QString &searchText)
{
    if (!dmSMS)
        return;
    const QPoint position = m_window.mapToGlobal(QPoint(220, 240));
    const std::optional<QSqlRecord> row =
        ChooseMemberRecord(&m_window, MemberLookupRequest{AllMembers, {}, searchText, position});
    if (!row || row->value(QStringLiteral("khmc")).toString().isEmpty())
        return;
    LoadDeskMemberById(*dmSMS, row->value(QStringLiteral("ID")).toInt());
}
