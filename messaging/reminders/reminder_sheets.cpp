/*
 * Holds the tables that drive the reminders page: the layout of each sheet, the captions of the
 * grid fields, the eleven switches and the seventeen dialog openers, plus the conversions between
 * a range-box index and a day count. The page builds its widgets by walking these tables, so their
 * order sets the order of tabs, checkboxes and buttons. Definition is indexed by the Sheet value,
 * so its rows must follow the enum.
 */
#include "messaging/reminders/reminder_sheets.h"

namespace {

// The position in this array is the range-box index, and the value is days ahead, where 0 means
// today.
constexpr int RangeDays[] = {0, 3, 7, 15, 30};

} // namespace

// Each row holds the tab caption, the names of the count label, grid and select-all button, the
// TdmSMS dataset member, and the listed fields in display order.
const SheetDefinition &Definition(TRemindersPage::Sheet sheet)
{
    static const SheetDefinition sheets[] = {
        {u"生日自动发送", "lblBirthdayCount", "dbgridBirthdayAlert", "bsSkinButton100",
         &TdmSMS::qryBirthday, {"khmc", "xb", "sj", "sr", "hykh", "hyjf", "hydq", "txdz"}},
        {u"会员到期时间", "bsSkinStdLabel45", "bsSkinDBGrid15", "bsSkinButton104",
         &TdmSMS::zdyadycent3, {"khmc", "hydq", "hyjf", "xb", "sj", "hykh", "txdz", "sr"}},
        {u"自定义时间", "lblCustomDateCount", "bsSkinDBGrid8", "bsSkinButton101",
         &TdmSMS::qryCustomdateClient,
         {"khmc", "zdysj", "xb", "sj", "sr", "hykh", "hyjf", "txdz"}},
        {u"自定义时间1", "bsSkinStdLabel35", "bsSkinDBGrid9", "bsSkinButton102",
         &TdmSMS::zdyadycent1, {"khmc", "zdysj1", "xb", "sj", "sr", "hykh", "hyjf", "txdz"}},
        {u"自定义时间2", "bsSkinStdLabel40", "bsSkinDBGrid12", "bsSkinButton103",
         &TdmSMS::zdyadycent2, {"khmc", "zdysj2", "xb", "sj", "sr", "hykh", "hyjf", "txdz"}},
        {u"积分自动发送", "lblJiFenCount", "bsSkinDBGrid13", "bsSkinButton105",
         &TdmSMS::qryJiFenClient, {"khmc", "hyjf", "xb", "sj", "sr", "hykh", "hydq", "txdz"}},
    };
    return sheets[sheet];
}

QString ColumnCaption(const QString &field)
{
    // Matching is case-insensitive. A field with no entry keeps its own name as the header.
    static const std::pair<const char *, const char16_t *> captions[] = {
        {"khmc", u"姓名"},       {"xb", u"性别"},           {"sj", u"手机号码"},
        {"sr", u"生日"},         {"hykh", u"会员卡号"},     {"hyjf", u"积分"},
        {"hydq", u"会员到期时间"}, {"txdz", u"通信地址"},  {"zdysj", u"自定义时间"},
        {"zdysj1", u"自定义时间1"}, {"zdysj2", u"自定义时间2"},
    };
    for (const auto &[name, caption] : captions) {
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(caption);
    }
    return field;
}

// The order within a sheet is the checkbox order on the page. Each key is the bool of SmsConfig
// that the checkbox stores.
const std::array<SwitchDefinition, 11> Switches{{
    {TRemindersPage::Birthday, "chkBirthSMsg", false, &TSMSConfig::BirthdaySendMsg},
    {TRemindersPage::Birthday, "bsSkinCheckRadioBox4", true, &TSMSConfig::Birthday2ClientMsg},
    {TRemindersPage::Expiry, "bsSkinCheckRadioBox17", false, &TSMSConfig::CustomdateSendMsg3},
    {TRemindersPage::Expiry, "bsSkinCheckRadioBox20", true, &TSMSConfig::zdy4ClientMsg},
    {TRemindersPage::CustomDate, "chkCustomDateSMsg", false, &TSMSConfig::CustomdateSendMsg},
    {TRemindersPage::CustomDate, "bsSkinCheckRadioBox13", true, &TSMSConfig::zdy1ClientMsg},
    {TRemindersPage::CustomDate1, "bsSkinCheckRadioBox5", false, &TSMSConfig::CustomdateSendMsg1},
    {TRemindersPage::CustomDate1, "bsSkinCheckRadioBox14", true, &TSMSConfig::zdy2ClientMsg},
    {TRemindersPage::CustomDate2, "bsSkinCheckRadioBox11", false, &TSMSConfig::CustomdateSendMsg2},
    {TRemindersPage::CustomDate2, "bsSkinCheckRadioBox16", true, &TSMSConfig::zdy3ClientMsg},
    {TRemindersPage::Points, "chkJiFenSMsg", false, &TSMSConfig::JiFenSendMsg},
}};

// The order within a sheet is the button order. The column names the stored text that the dialog
// edits, and the menu names the insert menu, which is empty for Numbers.
const std::array<OpenerDefinition, 17> Openers{{
    {TRemindersPage::Birthday, "bsSkinButton63", DialogKind::Numbers, "BirthdayMobiles", ""},
    {TRemindersPage::Birthday, "bsSkinButton59", DialogKind::Notice, "BirthDayMSG", "pmBirthday"},
    {TRemindersPage::Birthday, "bsSkinButton64", DialogKind::Greeting, "Birthday2ClientMsg",
     "pmBirthDay2Client"},
    {TRemindersPage::Expiry, "bsSkinButton75", DialogKind::Numbers, "zdyphone3", ""},
    {TRemindersPage::Expiry, "bsSkinButton76", DialogKind::Notice, "zdymsg3", "pmCustomdate"},
    {TRemindersPage::Expiry, "bsSkinButton99", DialogKind::Greeting, "zdymsg4ClientMsg",
     "bsSkinPopupMenu4"},
    {TRemindersPage::CustomDate, "bsSkinButton65", DialogKind::Numbers, "CustomDateMobiles", ""},
    {TRemindersPage::CustomDate, "bsSkinButton66", DialogKind::Notice, "CustomDateMSG",
     "pmCustomdate"},
    {TRemindersPage::CustomDate, "bsSkinButton96", DialogKind::Greeting, "zdymsg1ClientMsg",
     "bsSkinPopupMenu1"},
    {TRemindersPage::CustomDate1, "bsSkinButton67", DialogKind::Numbers, "zdyphone1", ""},
    {TRemindersPage::CustomDate1, "bsSkinButton68", DialogKind::Notice, "zdymsg1", "pmCustomdate"},
    {TRemindersPage::CustomDate1, "bsSkinButton97", DialogKind::Greeting, "zdymsg2ClientMsg",
     "bsSkinPopupMenu2"},
    {TRemindersPage::CustomDate2, "bsSkinButton70", DialogKind::Numbers, "zdyphone2", ""},
    {TRemindersPage::CustomDate2, "bsSkinButton71", DialogKind::Notice, "zdymsg2", "pmCustomdate"},
    {TRemindersPage::CustomDate2, "bsSkinButton98", DialogKind::Greeting, "zdymsg3ClientMsg",
     "bsSkinPopupMenu3"},
    {TRemindersPage::Points, "bsSkinButton73", DialogKind::Numbers, "JiFenMobiles", ""},
    {TRemindersPage::Points, "bsSkinButton74", DialogKind::Notice, "JiFenMSG", "pmJiFen"},
}};

// Returns the first opener whose column matches exactly, with case respected, or null if none
// matches.
const OpenerDefinition *FindOpener(const QString &column)
{
    for (const OpenerDefinition &opener : Openers) {
        if (column == QLatin1String(opener.column))
            return &opener;
    }
    return nullptr;
}

QString DialogButtonCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Numbers:
        return QStringLiteral("提醒号码设置");
    case DialogKind::Notice:
        return QStringLiteral("提醒内容设置");
    case DialogKind::Greeting:
        return QStringLiteral("祝福内容设置");
    }
    // Reached only by a value outside the three kinds, which gives an empty caption.
    return QString();
}

int RangeDaysOfIndex(int index)
{
    // Any index outside 0 to 4, such as -1 for no selection, gives 0 days.
    return index >= 0 && index < 5 ? RangeDays[index] : 0;
}

int RangeIndexOfDays(int days)
{
    // Starts at 1 because 0 days is the fallback. An unlisted count such as 10 also maps to index
    // 0, "今天".
    for (int index = 1; index < 5; ++index) {
        if (RangeDays[index] == days)
            return index;
    }
    return 0;
}
