#include "customers/Tcustomgl_Form.h"

#include "customers/member_checks.h"
#include "customers/member_list_writes.h"
#include "data/TdmSMS.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct ListColumn {
    const char *field;
    const char16_t *title;
};

const ListColumn Columns[] = {
    {"khmc", u"姓名"},         {"sj", u"手机"},          {"hyjf", u"积分"},
    {"hykh", u"会员卡号"},     {"xb", u"性别"},          {"klx", u"会员卡类型"},
    {"hydq", u"会员到期时间"}, {"kmc", u"会员卡级别"},   {"hyje", u"累积消费"},
    {"ctime", u"加入时间"},    {"knje", u"卡内金额/次数"}, {"khxj", u"星级"},
    {"gsmc", u"公司名称"},     {"sj2", u"手机2"},        {"sr", u"会员生日"},
    {"zw", u"职务"},           {"ch", u"称呼"},          {"jsr", u"介绍人"},
    {"sfz", u"身份证"},        {"ywy", u"业务员"},       {"khzt", u"客户状态"},
    {"hy", u"客户行业"},       {"zy", u"职业"},          {"email", u"邮箱"},
    {"QQ", u"QQ"},             {"dh", u"公司电话"},      {"txdz", u"通讯地址"},
    {"gjz", u"关键字"},        {"bz", u"备注"},          {"khlx", u"客户类型"},
    {"ly", u"来源"},           {"zdysj", u"自定义时间"}, {"zdysj1", u"自定义时间1"},
    {"zdysj2", u"自定义时间2"}, {"zdysj3", u"自定义时间3"},
};

} // namespace

Tcustomgl_Form::Tcustomgl_Form(TdmSMS &module, const std::vector<int> &memberIds,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_members(QStringLiteral("qryClientType"), &module.connClient)
{
    setObjectName(QStringLiteral("customgl_Form"));
    setWindowTitle(QStringLiteral("会员资料过滤"));
    QStringList fields;
    for (const ListColumn &column : Columns)
        fields << QStringLiteral("Custom.") + QLatin1String(column.field);
    m_members.open(MembersInOrderStatement().replace(QStringLiteral("Custom.*"),
                                                     fields.join(QStringLiteral(", "))),
                   {MemberIdList(memberIds)});

    auto *layout = new QVBoxLayout(this);
    bsSkinStdLabel1 = new QLabel(
        QStringLiteral("请注意，仅过滤会员管理里面号码重复的信息,现在有%1条重复会员信息。确认要过滤吗?")
            .arg(memberIds.size()),
        this);
    bsSkinStdLabel1->setObjectName(QStringLiteral("bsSkinStdLabel1"));
    bsSkinStdLabel2 = new QLabel(QStringLiteral("下面会员资料重复，确认要删除下面会员资料？"), this);
    bsSkinStdLabel2->setObjectName(QStringLiteral("bsSkinStdLabel2"));
    qryClientType = new QTableView(this);
    qryClientType->setObjectName(QStringLiteral("qryClientType"));
    qryClientType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qryClientType->setSelectionBehavior(QAbstractItemView::SelectRows);
    qryClientType->verticalHeader()->hide();
    qryClientType->setModel(m_members.model());
    int index = 0;
    for (const ListColumn &column : Columns)
        m_members.model()->setHeaderData(index++, Qt::Horizontal,
                                         QString::fromUtf16(column.title));
    bsSkinXFormButton11 = new QPushButton(QStringLiteral("修改删除"), this);
    bsSkinXFormButton11->setObjectName(QStringLiteral("bsSkinXFormButton11"));
    bsSkinXFormButton1 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinXFormButton1->setObjectName(QStringLiteral("bsSkinXFormButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bsSkinXFormButton11);
    buttons->addWidget(bsSkinXFormButton1);
    layout->addWidget(bsSkinStdLabel1);
    layout->addWidget(bsSkinStdLabel2);
    layout->addWidget(qryClientType, 1);
    layout->addLayout(buttons);
    connect(bsSkinXFormButton11, &QPushButton::clicked, this, &QDialog::accept);
    connect(bsSkinXFormButton1, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

void Tcustomgl_Form::showEvent(QShowEvent *event)
{
    // The mobile column stays hidden from an operator who may not see numbers.
    qryClientType->setColumnHidden(1, NumbersMasked());
    QDialog::showEvent(event);
}
