/*
 * Builds the second data module: eleven datasets, five on connClient and six on connWX, of the
 * given TdmSMS or, with none, of the global dmSMS. It hooks that module's databasesClosing signal
 * so these datasets close before the shared connections do. It then opens three start-up datasets.
 * dataset() finds a member by its name through m_datasets.
 */
#include "data/TDataModule1.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"

namespace {

TConnection *clientOf(TdmSMS *module)
{
    return module ? &module->connClient : nullptr;
}

TConnection *wxOf(TdmSMS *module)
{
    return module ? &module->connWX : nullptr;
}

TdmSMS *moduleOr(TdmSMS *given)
{
    return given ? given : dmSMS;
}

} // namespace

// If no module is given and dmSMS is still null, every dataset gets a null connection.
TDataModule1::TDataModule1(QObject *parent, TdmSMS *dataModule)
    : QObject(parent),
      adojhtongj(QStringLiteral("adojhtongj"), clientOf(moduleOr(dataModule))),
      adojhtongjxx(QStringLiteral("adojhtongjxx"), clientOf(moduleOr(dataModule))),
      adosppljhtemp(QStringLiteral("adosppljhtemp"), clientOf(moduleOr(dataModule))),
      adosppljh1(QStringLiteral("adosppljh1"), clientOf(moduleOr(dataModule))),
      adosppljhxx(QStringLiteral("adosppljhxx"), clientOf(moduleOr(dataModule))),
      adoqryYYsendlog(QStringLiteral("adoqryYYsendlog"), wxOf(moduleOr(dataModule))),
      adoqryYYXJsendlog(QStringLiteral("adoqryYYXJsendlog"), wxOf(moduleOr(dataModule))),
      adoqryHYsendlog(QStringLiteral("adoqryHYsendlog"), wxOf(moduleOr(dataModule))),
      adoqryHYXQsendlog(QStringLiteral("adoqryHYXQsendlog"), wxOf(moduleOr(dataModule))),
      adoqryWXsendlog(QStringLiteral("adoqryWXsendlog"), wxOf(moduleOr(dataModule))),
      adoqryWXXJsendlog(QStringLiteral("adoqryWXXJsendlog"), wxOf(moduleOr(dataModule)))
{
    setObjectName(QStringLiteral("DataModule1"));
    // Name lookup and the close on databasesClosing see only the datasets in this list, so a new
    // dataset member must be added here too.
    m_datasets = {
        &adojhtongj, &adojhtongjxx, &adosppljhtemp, &adosppljh1, &adosppljhxx,
        &adoqryYYsendlog, &adoqryYYXJsendlog, &adoqryHYsendlog, &adoqryHYXQsendlog,
        &adoqryWXsendlog, &adoqryWXXJsendlog,
    };
    // Without a module nothing closes these datasets when the connections go.
    if (TdmSMS *module = moduleOr(dataModule)) {
        connect(module, &TdmSMS::databasesClosing, this, [this] {
            for (TDataset *each : m_datasets)
                each->close();
        });
    }
    DataModuleCreate();
}

// The global is cleared only if it points at this object, so destroying a second instance leaves
// the first one registered.
TDataModule1::~TDataModule1()
{
    if (DataModule1 == this)
        DataModule1 = nullptr;
}

void TDataModule1::DataModuleCreate()
{
    // The opens run in order, so a DatabaseError on the first leaves the other two closed. Only
    // DatabaseError is swallowed; any other exception leaves the constructor.
    try {
        adojhtongj.open(QStringLiteral("SELECT * FROM spjh ORDER BY rq DESC LIMIT 20"));
        // Ascending on purpose: the pages reload these with their own statements.
        adoqryYYsendlog.open(QStringLiteral("SELECT * FROM yysend ORDER BY sendtime LIMIT 20"));
        adoqryHYsendlog.open(QStringLiteral("SELECT * FROM HYsend ORDER BY sendtime LIMIT 20"));
    } catch (const DatabaseError &) {
    }
}

TDataset *TDataModule1::dataset(const QString &name) const
{
    // The first dataset whose name matches exactly is returned.
    for (TDataset *candidate : m_datasets) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}
