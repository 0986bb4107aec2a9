/*
 * Owns the five database connections, the shared datasets and the account state read at login.
 * OpenDatabases copies the session, account and settings, then runs openDatabasesSteps. On any
 * exception it closes everything, restores the copies and rethrows. The steps close first, open
 * the connections, read account settings and the triggered-SMS switches, open the start-up
 * datasets and lists, and record the last send date. CloseDatabases emits databasesClosing before
 * closing its own datasets and connections, so other modules can close theirs first. Labels shown
 * through showLabel are remembered for labelText.
 */
#include "data/TdmSMS.h"

#include "core/account_state.h"
#include "core/datetime_text.h"
#include "core/session.h"
#include "data/account_settings_reader.h"
#include "data/database_error.h"
#include "data/database_files.h"
#include "data/greeting_templates.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/clock.h"

namespace {

// jfnumst is points per currency unit's divisor; 0, less, or no number counts as 1.
int pointsDivisorOf(const QString &text)
{
    // Trailing spaces are ignored: " 10 " gives 10. "0", "-3", "" and "abc" all give 1, so the
    // divisor is never zero.
    bool isNumber = false;
    const int divisor = text.trimmed().toInt(&isNumber);
    return !isNumber || divisor <= 0 ? 1 : divisor;
}

} // namespace

TdmSMS::TdmSMS(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmSMS"));
    // Lookup by name and CloseDatabases only reach datasets in this list; a new dataset member
    // must be added here.
    m_datasets = {
        &qryClient, &qryClientType, &qryClient111, &tempADOQuery, &tempADOQuery1, &khldxxFind,
        &MAXLASTquery, &adoklx, &qryGetClientIdByMobile, &qryCustomMSG, &qryBirthday,
        &qryCustomdateClient, &zdyadycent1, &zdyadycent2, &zdyadycent3, &qryJiFenClient,
        &qryCheckBirthday, &checkzdyclient1, &checkzdyclient2, &checkzdyclient3,
        &checkzdyclient4, &ADOQuery2, &ADOQuery3, &ADOQuery4, &qryCheckCustomDate,
        &qryCheckJiFen, &qryOtherPara, &ADOQuery5, &qrySendLog, &qrySendDetail, &qrySendLogRec,
        &qrydssend, &qrydssenddetail, &qryDssendRec, &qryRcvMsgs, &qryRcvMsgsRec,
        &qryPhraseType, &qryPharse, &ADOQuery1, &tblHoliday, &qryCheckHoliday, &ldxxADOQuery,
        &ldxx2ADOQuery, &LdxxfindADOQuery, &quyADOQuery, &spADOQuery, &spmlADOQuery6,
        &spxfADOQuery, &spxfshowADOQuery, &spxfshowADO, &spxfshowXJ, &spxfshowCwTj,
        &spxfshowCwTjed, &hyjfshowADOQuery, &hyjfshowtempADOQuery, &hyczlbAdoquery,
        &qryspxfLogRec, &qryhyczLogRec, &ADOtongjjhs1, &adoyg, &adotempyg, &adoygtepm,
        &adoygxflog, &adoygxflog1, &adospkcbd,
    };
}

// Closing here emits databasesClosing one last time, then the global is cleared only if it names
// this object.
TdmSMS::~TdmSMS()
{
    CloseDatabases();
    if (dmSMS == this)
        dmSMS = nullptr;
}

TDataset *TdmSMS::dataset(const QString &name) const
{
    for (TDataset *candidate : m_datasets) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

void TdmSMS::showLabel(MainWindowLabel label, const QString &text)
{
    // The text is stored before it is shown, so labelText gives it even if showing it fails.
    m_labelTexts.insert(label, text);
    Services().ShowLabel(label, text);
}

void TdmSMS::OpenDatabases()
{
    // Warnings are cleared even when an empty account returns at once.
    m_openWarnings.clear();
    if (Session.SmsAccount.isEmpty())
        return;
    // These copies let a failure partway through undo settings the steps already wrote, such as
    // LastSendDate or the points divisor.
    const TelvoroSession sessionBefore = Session;
    const TelvoroAccount accountBefore = Account;
    const TelvoroAccountSettings settingsBefore = AccountSettings;
    try {
        openDatabasesSteps();
    } catch (...) {
        CloseDatabases();
        Session = sessionBefore;
        Account = accountBefore;
        AccountSettings = settingsBefore;
        throw;
    }
}

void TdmSMS::openDatabasesSteps()
{
    // This runs before MainConnectionString is overwritten, so CloseDatabases still closes the
    // previous account's main connection.
    CloseDatabases();
    const QString accountFolder =
        database_files::AccountFolder(Session.AppPath, Session.SmsAccount);
    const QString mainFile = accountFolder + database_files::FileName(DatabaseFile::Main);
    Session.MainConnectionString = mainFile;

    // Every file opens before any row is read or written, so a missing one changes nothing.
    connClientqy.open(Session.AppPath + database_files::FileName(DatabaseFile::Assist),
                      DatabaseFile::Assist);
    // Unlike the Assist file, which is in the application folder, the other four files are in the
    // account folder.
    connWX.open(accountFolder + database_files::FileName(DatabaseFile::Wx), DatabaseFile::Wx);
    connMsgLib.open(accountFolder + database_files::FileName(DatabaseFile::MsgLib),
                    DatabaseFile::MsgLib);
    connHoliday.open(accountFolder + database_files::FileName(DatabaseFile::Holiday),
                     DatabaseFile::Holiday);
    connClient.open(mainFile, DatabaseFile::Main);

    const QString jfnumst =
        ReadAccountSystemSetting(accountFolder, QStringLiteral("jfnumst"), QStringLiteral("1"));
    const QString sdmd =
        ReadAccountSystemSetting(accountFolder, QStringLiteral("sdmd"), QStringLiteral("0"));
    // Only the exact text "1" turns manual price editing on; the stored default is "0".
    AccountSettings.ManualPriceEdit = sdmd == QLatin1String("1");
    Account.PointsDivisor = pointsDivisorOf(jfnumst);
    // With jfnumst "10" the factor is 0.1. The divisor is at least 1, so there is no division by
    // zero.
    Account.PointsFactor = 1.0 / Account.PointsDivisor;

    // This has to come before loadTriggeredSmsSettings, which reads through tempADOQuery.
    // CloseDatabases later points it back to connClient.
    tempADOQuery.setConnectionString(Session.MainConnectionString);
    loadTriggeredSmsSettings();

    qryPharse.open(QStringLiteral("SELECT * FROM msgc"));
    tblHoliday.setTableName(QStringLiteral("FeastDay"));
    tblHoliday.open();
    // With 12 holiday rows the label reads "共 12 条记录。".
    showLabel(MainWindowLabel::HolidayCount,
              QStringLiteral("共 %1 条记录。").arg(tblHoliday.recordCount()));

    ldxxADOQuery.setConnectionString(Session.MainConnectionString);
    ldxxADOQuery.open(QStringLiteral("SELECT * FROM ldxx LIMIT 100"));

    const QDate today = vcl::Today();
    // The range is half-open, from the day's stored start to StoredDayEnd exclusive. Both the call
    // list and today's sales use it.
    const QVariantList todayRange = {datetime::StoredDate(today), datetime::StoredDayEnd(today)};
    ldxx2ADOQuery.open(QStringLiteral("SELECT * FROM ldxx WHERE ctime >= ? AND ctime < ? "
                                      "ORDER BY ctime DESC LIMIT 20"),
                       todayRange);
    spxfshowADOQuery.open(QStringLiteral("SELECT * FROM xfxx ORDER BY xfrq DESC LIMIT 20"));
    hyjfshowADOQuery.open(QStringLiteral("SELECT * FROM hyjf ORDER BY jfrq DESC"));
    hyczlbAdoquery.open(QStringLiteral("SELECT * FROM hycz ORDER BY khrq DESC"));
    spxfshowADO.open(QStringLiteral("SELECT * FROM xfxx WHERE xfrq >= ? AND xfrq < ? LIMIT 20"),
                     todayRange);
    qrydssend.open(QStringLiteral("SELECT * FROM dssend"));

    const QDate firstOfMonth(today.year(), today.month(), 1);
    // The send logs cover the whole current month, from day 1 to the day before the first of the
    // next month (30 in a 30-day month).
    OpenSendLogsBetween(firstOfMonth, firstOfMonth.addMonths(1).addDays(-1));

    loadLastSendDate();

    // Range code 0 falls under the header's "anything else" case, so each reminder list opens on
    // today only.
    OpenBirthdayList(0);
    OpenReceivedMessages();
    OpenCustomDateList(0);
    OpenCustomDate1List(0);
    OpenCustomDate2List(0);
    OpenExpiryList(0);
    const QString pointsLimit =
        ReadAccountSystemSetting(accountFolder, QStringLiteral("JiFen"), QStringLiteral("0"));
    // A JiFen value that is not a number becomes 0 through toInt.
    OpenPointsList(pointsLimit.trimmed().toInt());
    qryOtherPara.open(QStringLiteral("SELECT * FROM OtherPara"));
}

void TdmSMS::loadTriggeredSmsSettings()
{
    // Only the first row by ID counts; any further rows are ignored.
    tempADOQuery.open(QStringLiteral("SELECT * FROM other ORDER BY ID LIMIT 1"));
    // Without a row every switch is off and every template empty.
    const bool hasRow = !tempADOQuery.isEmpty();
    auto flag = [&](const char *column) {
        // StoredYesNo decides what a stored value means only when a row exists; otherwise every
        // flag is false.
        return hasRow && StoredYesNo(tempADOQuery.value(QString::fromLatin1(column)));
    };
    auto text = [&](const char *column) {
        return hasRow ? tempADOQuery.value(QString::fromLatin1(column)).toString() : QString();
    };
    AccountSettings.HangupSmsOn = flag("isgj");
    AccountSettings.OutgoingHangupSmsOn = flag("isqd");
    AccountSettings.HangupSmsTemplate = text("gjMSG");
    AccountSettings.OutgoingHangupSmsTemplate = text("qdmsg");
    AccountSettings.ConsumptionSmsOn = flag("isxfdx");
    AccountSettings.PointsSmsOn = flag("isjfdx");
    AccountSettings.CardOpenSmsOn = flag("iskkdx");
    AccountSettings.RechargeSmsOn = flag("isczdx");
    AccountSettings.ConsumptionSmsTemplate = text("xfdx");
    AccountSettings.PointsSmsTemplate = text("jfdx");
    AccountSettings.CardOpenSmsTemplate = text("kkdx");
    AccountSettings.RechargeSmsTemplate = text("czdx");
    // Closing frees tempADOQuery for its other users after the values have been copied out.
    tempADOQuery.close();
}

void TdmSMS::loadLastSendDate()
{
    // The connection is set explicitly in case ADOQuery5 was pointed elsewhere.
    ADOQuery5.setConnection(&connClient);
    ADOQuery5.open(QStringLiteral("SELECT ID, sendcc FROM OtherPara ORDER BY ID LIMIT 1"));
    const QDateTime now = vcl::Now();
    // An empty table gives an empty text and an invalid ID, which leads to the insert branch
    // below.
    const QString stored = ADOQuery5.isEmpty() ? QString() : ADOQuery5.value("sendcc").toString();
    const QVariant rowId = ADOQuery5.isEmpty() ? QVariant() : ADOQuery5.value("ID");
    ADOQuery5.close();
    if (!stored.trimmed().isEmpty()) {
        const std::optional<QDateTime> parsed = datetime::ParseDateTime(stored);
        // A value that is no date stays as it is: the count of days since then starts now.
        AccountSettings.LastSendDate = parsed.value_or(now);
        if (!parsed)
            m_openWarnings << QStringLiteral("上次发送短信的时间（OtherPara.sendcc）“%1”不是日期，"
                                             "未作改动；距上次发送的天数从今天算起。")
                                  .arg(stored);
        return;
    }
    // The first login of an account marks when sending began.
    if (rowId.isValid()) {
        RunStatement(connClient.database(),
                     QStringLiteral("UPDATE OtherPara SET sendcc = ? WHERE ID = ?"),
                     {datetime::StoredDateTime(now), rowId});
    } else {
        InsertRow(connClient.database(), QStringLiteral("OtherPara"),
                  {{QStringLiteral("sendcc"), datetime::StoredDateTime(now)}});
    }
    AccountSettings.LastSendDate = now;
}

void TdmSMS::CloseDatabases()
{
    // Listeners such as TDataModule1 close their datasets while connClient and connWX are still
    // open.
    emit databasesClosing();
    for (TDataset *each : m_datasets)
        each->close();
    // The scratch datasets go back to connClient; their own connections end here.
    tempADOQuery.setConnection(&connClient);
    ldxxADOQuery.setConnection(&connClient);
    // Clears any holiday filter set earlier, so the next open of tblHoliday shows every row.
    tblHoliday.setFilter(QString());
    tblHoliday.setFiltered(false);
    connClient.close();
    connWX.close();
    connMsgLib.close();
    connHoliday.close();
    connClientqy.close();
    // Before the first login the string is empty, and there is nothing to close.
    if (!Session.MainConnectionString.isEmpty())
        database_files::CloseConnectionFor(Session.MainConnectionString);
}

void TdmSMS::LoadGreetingTemplates()
{
    // Without an open row the settings keep their earlier values instead of being emptied.
    if (!qryOtherPara.active() || qryOtherPara.isEmpty())
        return;
    auto text = [&](const char *column) {
        return qryOtherPara.value(QString::fromLatin1(column)).toString();
    };
    auto number = [&](const char *column) {
        // A column that is not a number gives 0 through toInt.
        return qryOtherPara.value(QString::fromLatin1(column)).toInt();
    };
    AccountSettings.BirthDayMSG = text("BirthDayMSG");
    AccountSettings.CustomDateMSG = text("CustomDateMSG");
    AccountSettings.CustomDateMobiles = text("CustomDateMobiles");
    AccountSettings.BirthdayMobiles = text("BirthdayMobiles");
    AccountSettings.JiFenMSG = text("JiFenMSG");
    AccountSettings.JiFenMobiles = text("JiFenMobiles");
    AccountSettings.zdymsg1 = text("zdymsg1");
    AccountSettings.zdymsg2 = text("zdymsg2");
    AccountSettings.zdymsg3 = text("zdymsg3");
    AccountSettings.zdyphone1 = text("zdyphone1");
    AccountSettings.zdyphone2 = text("zdyphone2");
    AccountSettings.zdyphone3 = text("zdyphone3");
    // Each number list is derived from the text that was just read, so a text and its list always
    // match.
    AccountSettings.CustomDateMobileList = GreetingNumberLines(AccountSettings.CustomDateMobiles);
    AccountSettings.JiFenMobileList = GreetingNumberLines(AccountSettings.JiFenMobiles);
    AccountSettings.BirthdayMobileList = GreetingNumberLines(AccountSettings.BirthdayMobiles);
    AccountSettings.Birthday2ClientMsg = text("Birthday2ClientMsg");
    AccountSettings.zdymsg1ClientMsg = text("zdymsg1ClientMsg");
    AccountSettings.zdymsg2ClientMsg = text("zdymsg2ClientMsg");
    AccountSettings.zdymsg3ClientMsg = text("zdymsg3ClientMsg");
    AccountSettings.zdymsg4ClientMsg = text("zdymsg4ClientMsg");
    AccountSettings.Birthday2ClientSendDate = number("Birthday2ClientSendDate");
    AccountSettings.CustomDateSendDate = number("CustomDateSendDate");
    AccountSettings.JiFenSendDate = number("JiFenSendDate");
    AccountSettings.BirthdaySendDate = number("BirthdaySendDate");
    AccountSettings.zdymsg1ClientSendDate = number("zdymsg1ClientSendDate");
    AccountSettings.zdymsg2ClientSendDate = number("zdymsg2ClientSendDate");
    AccountSettings.zdymsg3ClientSendDate = number("zdymsg3ClientSendDate");
    AccountSettings.zdymsg4ClientSendDate = number("zdymsg4ClientSendDate");
    AccountSettings.zdyphone1List = GreetingNumberLines(AccountSettings.zdyphone1);
    AccountSettings.zdyphone2List = GreetingNumberLines(AccountSettings.zdyphone2);
    AccountSettings.zdyphone3List = GreetingNumberLines(AccountSettings.zdyphone3);
    AccountSettings.zdySendDate1 = number("zdySendDate1");
    AccountSettings.zdySendDate2 = number("zdySendDate2");
    AccountSettings.zdySendDate3 = number("zdySendDate3");
}

void TdmSMS::ExecSql(const QString &sql, const QVariantList &values)
{
    // Fails fast with a DatabaseError instead of running the statement on a closed database.
    if (!connClient.connected())
        throw DatabaseError(QStringLiteral("connClient 没有打开。"));
    RunStatement(connClient.database(), sql, values);
}
