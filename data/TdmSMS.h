#pragma once

#include "core/main_window_services.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/export_progress.h"
#include "data/money.h"
#include "data/tree_node.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <vector>

class TDataModule1;

// One month of a yearly chart: the month (1 to 12) and its whole-unit total; (0, 0) for a
// month without rows.
struct MonthlyTotal {
    int month = 0;
    qint64 total = 0;
    bool operator==(const MonthlyTotal &) const = default;
};
using MonthlyTotals = std::array<MonthlyTotal, 12>;

// The texts of a member search, one per column; an empty text takes no part.
struct ClientSearchTexts {
    QString khmc;
    QString gsmc;
    QString xb;
    QString sj;
    QString dh;
    QString txdz;
    QString ch;
    QString zw;
    QString hykh;
    QString sfz;
    QString bz;
};

// The data module: owns the connections to the database files and the shared datasets.
// It lives for the whole process; the login opens its databases. Every dataset is closed
// until OpenDatabases runs.
class TdmSMS : public QObject {
    Q_OBJECT
public:
    explicit TdmSMS(QObject *parent = nullptr);
    ~TdmSMS() override;

    // Opens the five database files, the start-up datasets and the account state that comes from
    // them. All or nothing: on failure it throws DatabaseError naming the file or step,
    // leaves no connection open and the program state as it was. Nothing for an empty account.
    void OpenDatabases();
    // What the last OpenDatabases found wrong without stopping: the caller tells the user.
    const QStringList &openWarnings() const { return m_openWarnings; }
    // Closes every dataset and connection (also the private ones of the scratch datasets).
    void CloseDatabases();
    // Reads the OtherPara row into the account settings and the six number lists.
    void LoadGreetingTemplates();
    // One owner-number or text column of the OtherPara row, as stored; empty without a row.
    QString StoredGreetingTemplate(const QString &column);
    // Stores one such column in the row by its ID (making the row in the same transaction
    // when the table has none), then sets its in-memory copy. Throws DatabaseError, and
    // std::invalid_argument for a column that is no template.
    void StoreGreetingTemplate(const QString &column, const QString &text);
    // Stores the day (yyyymmdd) of a notice or greeting in its send-date column of the row
    // (making the row when the table has none). Throws DatabaseError, and
    // std::invalid_argument for a column that is no send date.
    void StoreGreetingSendDate(const QString &column, int day);
    // Runs one statement on connClient with its values bound to the "?" marks.
    void ExecSql(const QString &sql, const QVariantList &values = {});
    // Appends one row to the operation log (operator, text, now) on connClient, so inside a
    // caller's transaction the row belongs to it. Nothing before SessionStarted; texts longer
    // than their column are cut. Errors are not caught.
    void WriteOperationLog(const QString &text);

    // Phrases and holidays.
    TreeNode LoadPhraseTypeTree();
    int SearchPhrases(const QString &category, const QString &searchText);
    bool IsNewPhraseCategory(const QString &name);
    int FilterHolidaysByMonth(int month);
    int FilterHolidaysByType(const QString &type);
    void GetHolidayNames(QString &names, const QDate &date);

    // The start-up lists (reminders by range code: 1 = 3 days, 2 = 7, 3 = 15, 4 = 30 days,
    // anything else today only) and this month's send logs.
    int OpenBirthdayList(int rangeCode);
    int OpenCustomDateList(int rangeCode);
    int OpenCustomDate1List(int rangeCode);
    int OpenCustomDate2List(int rangeCode);
    int OpenExpiryList(int rangeCode);
    int OpenPointsList(int points);
    // Members with more than low and fewer than high points.
    int OpenPointsListBetween(int low, int high);
    // Members whose card expires within the range (zdyadycent3); no label.
    int CountExpiryInRange(int rangeCode);
    void OpenSendLogsBetween(const QDate &firstDate, const QDate &lastDate);

    // Reminder counts for a day; each leaves its dataset open on the counted members.
    // Birthdays, custom dates and expiry by month and day (birthdays give 0 on an error).
    int CountBirthdaysOn(const QDate &date);
    int CountCustomDateOn(const QDate &date);
    int CountCustomDate1On(const QDate &date);
    int CountCustomDate2On(const QDate &date);
    int CountExpiryOn(const QDate &date);
    // Members whose stored date, year included, falls on the notice day: the date (today
    // for notice type 0) plus the account's days before.
    int CountCustomDateDue(const QDate &date);
    int CountCustomDate1Due(const QDate &date);
    int CountCustomDate2Due(const QDate &date);
    int CountExpiryDue(const QDate &date);
    int CountPointsAbove(int points);

    // Member groups. The tree's root "会员管理" carries 0; loading it opens qryClient on the
    // first 100 members. Add, rename and delete as for goods groups (delete also writes the
    // card-ledger row of every member with a balance).
    TreeNode LoadClientGroupTree();
    // The same tree read alone, for the group choosers; qryClient stays where it is.
    TreeNode ReadClientGroupTree();
    int AddClientGroup(int fatherId, const QString &name);
    bool RenameClientGroup(int groupId, const QString &oldName, const QString &newName);
    void DeleteClientGroup(int groupId);
    // The card-ledger row "手动删除会员" of every member that the condition selects and whose
    // balance is not zero (the amounts negated), ahead of deleting those members.
    void WriteDeletedMembersLedger(const QString &condition, const QVariantList &values);

    // The member grid (qryClient).
    void OpenAllClients();
    // "SELECT * FROM Custom " + a clause our own code writes, its values bound.
    void OpenClientsWhere(const QString &clause, const QVariantList &values = {});
    // The members of that one group (0: every member that has a group).
    void OpenClientsOfGroup(int groupId);
    // Members of the group and every group below it (0: every group) that match every given
    // text, or with anyField any one of them; texts match anywhere, literally. Members of no
    // existing group are never found. Returns the count.
    int SearchClients(int groupId, const ClientSearchTexts &texts, bool anyField);
    // Writes qryClient's members to an .xlsx file: titles in bold, then one row per member.
    // False with the reason in *error when it could not; no file is left then.
    bool ExportClientsToExcel(const QString &fileName, const ExportProgress &progress,
                              QString *error = nullptr);

    // Goods groups. The tree's root "商品管理" carries 0; each node carries its group's ID.
    TreeNode LoadGoodsGroupTree();
    // Opens spADOQuery on the goods of that one group (0: every goods that has a group) and
    // returns the sum of their stock counts.
    int OpenGoodsOfGroup(int groupId);
    // The new group's ID; -2 when the parent already has a group of that name, -1 when the
    // new row cannot be read back.
    int AddGoodsGroup(int fatherId, const QString &name);
    // Renames the group and the group text of its goods in one transaction; false (after
    // rolling back) when it failed.
    bool RenameGoodsGroup(int groupId, const QString &oldName, const QString &newName);
    // Deletes the group, every group below it and all their goods, each goods with its stock
    // movement "删除商品", in one transaction.
    void DeleteGoodsGroup(int groupId);

    // Member writers of a sale, a recharge and the points pages. Inside a transaction on
    // connClient a failure raises (so the whole commit rolls back); outside one it is
    // dropped, as these writers always did.
    // hyjf := points (unless the points system is off), hyje := spent, xfsj := now, kmc :=
    // level when not blank, knje := balance when the text is not empty.
    void UpdateClientAfterConsumption(qint64 points, const QString &clientId, Money spent,
                                      const QString &balance, const QString &level);
    // knje := knje + amount.
    void AddToCardBalance(const QString &clientId, Money amount);
    // Appends a points row (hyjf).
    void InsertPointsRecord(const QString &clientId, const QString &points,
                            const QString &name, const QString &kind, const QString &note,
                            const QString &amount, const QDateTime &date);

    // Outside a sale: hyjf := points, xfsj := now, kmc := level when not blank; spent and
    // balance play no part. Errors raise.
    void UpdateClientPoints(qint64 points, const QString &clientId, Money spent,
                            const QString &balance, const QString &level);
    // The member's points rows, newest first (hyjfshowtempADOQuery).
    void OpenPointsHistory(const QString &clientId);

    // Whole-unit totals per month of the year: bills (xfje) and card ledger (sjje).
    void GetMonthlySales(int year, MonthlyTotals &totals);
    void GetMonthlyRecharges(int year, MonthlyTotals &totals);

    // SMS send logs on connClient. New ids come from the insert itself. A detail row
    // succeeded when its Response contains "发送成功。". Writers raise on failure.
    int InsertSendLog(const QString &type, int phoneCount, int sendCount, int okCount,
                      int wrongCount, int sendType, const QString &content);
    void InsertSendDetail(int logId, const QString &phoneNumber, const QString &content,
                          const QString &response);
    void UpdateSendLogCounts(int logId, int okCount, int wrongCount);
    // SendType records the mode for the resend of failed numbers: 1 personalised, else 0.
    int InsertTimedSend(int phoneCount, int sendCount, const QDateTime &scheduledTime,
                        const QString &content, bool personalised);
    void InsertTimedSendDetail(int timedSendId, const QString &phoneNumber,
                               const QString &content, const QString &response);
    void UpdateTimedSendCounts(int timedSendId, int okCount, int wrongCount);
    // qrySendLog: the logs from the first date's start to the end of the last date whose
    // text contains `content` literally (empty: every log).
    void SearchSendLogs(const QString &content, const QDate &firstDate, const QDate &lastDate);
    // qrySendDetail: mode -1 the failures, 0 the successes, anything else every row.
    int OpenSendDetails(int logId, int mode);
    // qrySendDetail: one row per failed number and answer.
    int OpenFailedNumbers(int logId);
    // qrydssenddetail: mode -1 the failures, anything else every row.
    void OpenTimedSendDetails(int timedSendId, int mode);
    // qrySendDetail / qrydssenddetail: every detail row of the record, or only those of
    // the number when it is not empty.
    void SearchSendDetailNumber(int logId, const QString &number);
    void SearchTimedSendDetailNumber(int timedSendId, const QString &number);
    // The numbers of every detail row of a send log / scheduled send, in row order.
    QStringList SendLogNumbers(int logId);
    QStringList TimedSendNumbers(int timedSendId);
    // Deletes every send log and detail in one transaction, then requeries qrySendLog.
    void ClearSendLogs();
    // Successful SMS per month of the year: send logs by sendtime plus scheduled sends by
    // dstime; (0, 0) for a month without any.
    void GetMonthlySmsCounts(int year, MonthlyTotals &counts);
    // False (with nothing stored) when the row could not be written; the caller keeps it.
    bool StoreReceivedMessage(const QString &messageType, const QString &mobile,
                              const QString &body, const QString &receiveTime);
    // (Re)opens qryRcvMsgs: every received row once, with the member of lowest ID who has
    // the sender's number; column 0 is left empty for the row numbers.
    void OpenReceivedMessages();
    // The send-log grid's text of sendconn.
    QString qrySendLogsendconnGetText(int row) const;

    // Voice, conference and web-message logs on connWX, written on the connections of
    // DataModule1's log datasets. An empty scheduled time writes no dstime.
    int InsertVoiceSend(const QString &scheduledTime, int phoneCount, int sendCount,
                        const QString &content, const QString &path, const QString &sendType);
    void InsertVoiceSendDetail(int logId, const QString &phoneCountText,
                               const QString &phoneNumbers, const QString &response);
    void UpdateVoiceSendCounts(int logId, int okCount, int wrongCount);
    // An invalid start is an immediate conference ("即时会议", the zero date-time).
    int InsertConference(int participantCount, int listenerCount, const QDateTime &start,
                         const QString &participants, const QString &listeners,
                         const QString &tipText);
    void UpdateConference(int conferenceId, const QString &isValid, const QString &rid,
                          const QString &rcode);
    // Stores the content as the Base64 text of its GB18030 bytes.
    int InsertWebMessageSend(const QString &scheduledTime, int phoneCount, int sendCount,
                             const QString &content, const QString &title,
                             const QString &sendType);
    void InsertWebMessageSendDetail(int logId, const QString &phoneCountText,
                                    const QString &phoneNumbers, const QString &response);
    void UpdateWebMessageSendCounts(int logId, int okCount, int wrongCount);

    // Member placeholders "<%prefix.name%>". The member with that sj and the lowest ID, or -1
    // (name empty).
    int FindClientIdByMobile(const QString &mobile, QString &name);
    void PersonaliseForMobile(const QString &mobile, const QStringList &placeholders,
                              QStringList &values, const QString &messageTemplate,
                              QString &text);
    // Member -1 or no placeholders leave the template as it is. All placeholders are
    // replaced in one pass, without case: a member's values are never expanded again.
    void ExpandPlaceholders(int clientId, const QStringList &placeholders, QStringList &values,
                            const QString &messageTemplate, QString &text);
    // One value per placeholder, in order: the member's field texts; empty for no member
    // and for a name that is neither built in nor a custom field.
    void BuildPlaceholderValues(const QStringList &placeholders, QStringList &values,
                                int clientId);
    // Owner notices from the templates of AccountSettings: "<%个数%>" the count,
    // "<%系统当前日期%>" today as "yyyy年MM月dd日", and in the points notice "<%设定积分值%>"
    // the points threshold JiFen of SmsConfig.
    void ExpandBirthdayMsg(int count, QString &text) const;
    void ExpandCustomDateMsg(int count, QString &text) const;
    void ExpandZdyMsg1(int count, QString &text) const;
    void ExpandZdyMsg2(int count, QString &text) const;
    void ExpandZdyMsg3(int count, QString &text) const;
    void ExpandJiFenMsg(int count, QString &text) const;

    // A dataset by its name ("qryClient"); nullptr for an unknown name.
    TDataset *dataset(const QString &name) const;
    const std::vector<TDataset *> &datasets() const { return m_datasets; }
    // The text last shown in a label of the main window.
    QString labelText(MainWindowLabel label) const { return m_labelTexts.value(label); }

    // Connections. tempADOQuery and ldxxADOQuery get connections of their own at login.
    TConnection connClient{QStringLiteral("connClient")};
    TConnection connWX{QStringLiteral("connWX")};
    TConnection connMsgLib{QStringLiteral("connMsgLib")};
    TConnection connHoliday{QStringLiteral("connHoliday")};
    TConnection connClientqy{QStringLiteral("connClientqy")};

    // Members and groups.
    TDataset qryClient{QStringLiteral("qryClient"), &connClient};
    TDataset qryClientType{QStringLiteral("qryClientType"), &connClient};
    TDataset qryClient111{QStringLiteral("qryClient111"), &connClient};
    TDataset tempADOQuery{QStringLiteral("tempADOQuery"), &connClient};
    TDataset tempADOQuery1{QStringLiteral("tempADOQuery1"), &connClient};
    TDataset khldxxFind{QStringLiteral("khldxxFind"), &connClient};
    TDataset MAXLASTquery{QStringLiteral("MAXLASTquery"), &connClient};
    TDataset adoklx{QStringLiteral("adoklx"), &connClient};
    TDataset qryGetClientIdByMobile{QStringLiteral("qryGetClientIdByMobile"), &connClient};
    TDataset qryCustomMSG{QStringLiteral("qryCustomMSG"), &connClient};

    // Reminder lists and counts.
    TDataset qryBirthday{QStringLiteral("qryBirthday"), &connClient};
    TDataset qryCustomdateClient{QStringLiteral("qryCustomdateClient"), &connClient};
    TDataset zdyadycent1{QStringLiteral("zdyadycent1"), &connClient};
    TDataset zdyadycent2{QStringLiteral("zdyadycent2"), &connClient};
    TDataset zdyadycent3{QStringLiteral("zdyadycent3"), &connClient};
    TDataset qryJiFenClient{QStringLiteral("qryJiFenClient"), &connClient};
    TDataset qryCheckBirthday{QStringLiteral("qryCheckBirthday"), &connClient};
    TDataset checkzdyclient1{QStringLiteral("checkzdyclient1"), &connClient};
    TDataset checkzdyclient2{QStringLiteral("checkzdyclient2"), &connClient};
    TDataset checkzdyclient3{QStringLiteral("checkzdyclient3"), &connClient};
    TDataset checkzdyclient4{QStringLiteral("checkzdyclient4"), &connClient};
    TDataset ADOQuery2{QStringLiteral("ADOQuery2"), &connClient};
    TDataset ADOQuery3{QStringLiteral("ADOQuery3"), &connClient};
    TDataset ADOQuery4{QStringLiteral("ADOQuery4"), &connClient};
    TDataset qryCheckCustomDate{QStringLiteral("qryCheckCustomDate"), &connClient};
    TDataset qryCheckJiFen{QStringLiteral("qryCheckJiFen"), &connClient};
    TDataset qryOtherPara{QStringLiteral("qryOtherPara"), &connClient};
    TDataset ADOQuery5{QStringLiteral("ADOQuery5"), &connClient};

    // SMS logs.
    TDataset qrySendLog{QStringLiteral("qrySendLog"), &connClient};
    TDataset qrySendDetail{QStringLiteral("qrySendDetail"), &connClient};
    TDataset qrySendLogRec{QStringLiteral("qrySendLogRec"), &connClient};
    TDataset qrydssend{QStringLiteral("qrydssend"), &connClient};
    TDataset qrydssenddetail{QStringLiteral("qrydssenddetail"), &connClient};
    TDataset qryDssendRec{QStringLiteral("qryDssendRec"), &connClient};
    TDataset qryRcvMsgs{QStringLiteral("qryRcvMsgs"), &connClient};
    TDataset qryRcvMsgsRec{QStringLiteral("qryRcvMsgsRec"), &connClient};

    // Phrases and holidays.
    TDataset qryPhraseType{QStringLiteral("qryPhraseType"), &connMsgLib};
    TDataset qryPharse{QStringLiteral("qryPharse"), &connMsgLib};
    TDataset ADOQuery1{QStringLiteral("ADOQuery1"), &connMsgLib};
    TDataset tblHoliday{QStringLiteral("tblHoliday"), &connHoliday};
    TDataset qryCheckHoliday{QStringLiteral("qryCheckHoliday"), &connHoliday};

    // Calls.
    TDataset ldxxADOQuery{QStringLiteral("ldxxADOQuery"), &connClient};
    TDataset ldxx2ADOQuery{QStringLiteral("ldxx2ADOQuery"), &connClient};
    TDataset LdxxfindADOQuery{QStringLiteral("LdxxfindADOQuery"), &connClient};
    TDataset quyADOQuery{QStringLiteral("quyADOQuery"), &connClientqy};

    // Sales, goods, points, cards and staff.
    TDataset spADOQuery{QStringLiteral("spADOQuery"), &connClient};
    TDataset spmlADOQuery6{QStringLiteral("spmlADOQuery6"), &connClient};
    TDataset spxfADOQuery{QStringLiteral("spxfADOQuery"), &connClient};
    TDataset spxfshowADOQuery{QStringLiteral("spxfshowADOQuery"), &connClient};
    TDataset spxfshowADO{QStringLiteral("spxfshowADO"), &connClient};
    TDataset spxfshowXJ{QStringLiteral("spxfshowXJ"), &connClient};
    TDataset spxfshowCwTj{QStringLiteral("spxfshowCwTj"), &connClient};
    TDataset spxfshowCwTjed{QStringLiteral("spxfshowCwTjed"), &connClient};
    TDataset hyjfshowADOQuery{QStringLiteral("hyjfshowADOQuery"), &connClient};
    TDataset hyjfshowtempADOQuery{QStringLiteral("hyjfshowtempADOQuery"), &connClient};
    TDataset hyczlbAdoquery{QStringLiteral("hyczlbAdoquery"), &connClient};
    TDataset qryspxfLogRec{QStringLiteral("qryspxfLogRec"), &connClient};
    TDataset qryhyczLogRec{QStringLiteral("qryhyczLogRec"), &connClient};
    TDataset ADOtongjjhs1{QStringLiteral("ADOtongjjhs1"), &connClient};
    TDataset adoyg{QStringLiteral("adoyg"), &connClient};
    TDataset adotempyg{QStringLiteral("adotempyg"), &connClient};
    TDataset adoygtepm{QStringLiteral("adoygtepm"), &connClient};
    TDataset adoygxflog{QStringLiteral("adoygxflog"), &connClient};
    TDataset adoygxflog1{QStringLiteral("adoygxflog1"), &connClient};
    TDataset adospkcbd{QStringLiteral("adospkcbd"), &connClient};

signals:
    // The connections are about to close: datasets of other modules on them close now.
    void databasesClosing();

private:
    void openDatabasesSteps();
    void loadTriggeredSmsSettings();
    void loadLastSendDate();
    int openDayMatchList(TDataset &list, const QString &column, int rangeCode);
    int openDayMatchList(TDataset &list, const QString &column, int rangeCode,
                         MainWindowLabel label);
    int openPointsList(const QString &condition, const QVariantList &values);
    int countOnDay(TDataset &count, const QString &column, const QDate &date);
    int countDue(TDataset &count, const QString &column, const QDate &date, int noticeType,
                 int daysBefore);
    void showLabel(MainWindowLabel label, const QString &text);
    void runMemberWriter(const char *writer, const std::function<void()> &write);
    void getMonthlyTotals(TDataset &query, const QString &sql, int year,
                          MonthlyTotals &totals);
    // A new row's id, or -1 when the insert gave none.
    static int newRowId(qint64 insertedId);
    // The connection of a log dataset of DataModule1 (connWX without that module).
    TConnection &wxLogConnection(TDataset TDataModule1::*dataset);
    int insertWxSendHeader(TDataset TDataModule1::*dataset, const QString &table,
                           const QString &textColumn, const QString &scheduledTime,
                           int phoneCount, int sendCount, const QString &content,
                           const QString &columnText, const QString &sendType);
    void insertWxSendDetail(TDataset TDataModule1::*dataset, const QString &table, int logId,
                            const QString &phoneCountText, const QString &phoneNumbers,
                            const QString &response);
    void updateWxSendCounts(TDataset TDataModule1::*dataset, const QString &table, int logId,
                            int okCount, int wrongCount);

    std::vector<TDataset *> m_datasets;
    QStringList m_openWarnings;
    QHash<MainWindowLabel, QString> m_labelTexts;
};

inline TdmSMS *dmSMS = nullptr;
