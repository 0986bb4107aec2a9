/*
 * Loads and saves the account's SMS settings, all in section "system" of an ini file, through
 * IniFile. Loading from a file that could not be read resets every field to its default. Loading
 * from an ini object sets each field from its key, falling back to a default. Saving writes every
 * field back under the same key. Small lambdas bind the section, so each key takes one line; load
 * and save spell the keys separately, and a value survives a save and a load only while both
 * spellings match.
 */
#include "core/sms_config.h"

#include "core/ini_file.h"


namespace {

const QString Section = QStringLiteral("system");

} // namespace

void TSMSConfig::LoadFromFile(const QString &fileName)
{
    const IniFile ini(fileName);
    // An unread file resets the object instead of keeping old values, whereas a null ini pointer
    // changes nothing.
    if (!ini.wasRead()) {
        *this = TSMSConfig{};
        return;
    }
    LoadFromIni(&ini);
}

void TSMSConfig::LoadFromIni(const IniFile *ini)
{
    if (!ini)
        return;
    // The lambdas capture the pointer, which is already checked, and tie every read to the one
    // section.
    const auto readInteger = [ini](const char *key, int defaultValue) {
        return ini->readInteger(Section, QLatin1String(key), defaultValue);
    };
    const auto readBool = [ini](const char *key, bool defaultValue) {
        return ini->readBool(Section, QLatin1String(key), defaultValue);
    };
    const auto readString = [ini](const char *key) {
        return ini->readString(Section, QLatin1String(key), QString());
    };
    const auto readDate = [ini](const char *key) {
        return ini->readDate(Section, QLatin1String(key), QDate());
    };
    // Keeps only the low eight bits of the stored integer: 300 reads as 44 and -1 as 255.
    const auto readByte = [&readInteger](const char *key) {
        return static_cast<std::uint8_t>(readInteger(key, 0) & 0xFF);
    };

    skinindex = readInteger("skinindex", 0);
    // Several defaults are true: AutoLogin, both alert kinds and AlertOnStart are on when their
    // keys are missing.
    AutoLogin = readBool("AutoLogin", true);
    MinimizeTotray = readBool("MinimizeTotray", false);
    Username = readString("Username");
    Password = readString("Password");
    AlertByWindow = readBool("AlertByWindow", true);
    AlertBySound = readBool("AlertBySound", true);
    AlertSoundFile = readString("AlertSoundFile");
    AutoRcveiveMsg = readBool("AutoRcveiveMsg", false);
    ReceiveMsgInterval = readInteger("ReceiveMsgInterval", DefaultReceiveMsgInterval);
    // A zero interval would poll without pause.
    if (ReceiveMsgInterval <= 0)
        ReceiveMsgInterval = DefaultReceiveMsgInterval;
    // The default passed for each date is a null QDate.
    CustomDate = readDate("CustomDate");
    CustomDate1 = readDate("CustomDate1");
    CustomDate2 = readDate("CustomDate2");
    CustomDate3 = readDate("CustomDate3");
    JiFen = readInteger("JiFen", 0);
    JiFen1 = readInteger("JiFen1", 0);
    CustomdateSendMsg = readBool("CustomdateSendMsg", false);
    CustomdateSendMsg1 = readBool("CustomdateSendMsg1", false);
    CustomdateSendMsg2 = readBool("CustomdateSendMsg2", false);
    CustomdateSendMsg3 = readBool("CustomdateSendMsg3", false);
    JiFenSendMsg = readBool("JiFenSendMsg", false);
    JiFenSendMsg1 = readBool("JiFenSendMsg1", false);
    BirthdaySendMsg = readBool("BirthdaySendMsg", false);
    Birthday2ClientMsg = readBool("Birthday2ClientMsg", false);
    zdy1ClientMsg = readBool("zdy1ClientMsg", false);
    zdy2ClientMsg = readBool("zdy2ClientMsg", false);
    zdy3ClientMsg = readBool("zdy3ClientMsg", false);
    zdy4ClientMsg = readBool("zdy4ClientMsg", false);
    AlertOnStart = readBool("AlertOnStart", true);
    // Each date type is squeezed into one byte by readByte; the lead days stay full integers.
    CustomdateType = readByte("CustomdateType");
    CustomdateBeforeXDay = readInteger("CustomdateBeforeXDay", 0);
    cpw = readString("cpw");
    Auto_clw = readBool("Auto_clw", false);
    AutoLogindx = readBool("AutoLogindx", false);
    CustomdateType1 = readByte("CustomdateType1");
    CustomdateType2 = readByte("CustomdateType2");
    CustomdateType3 = readByte("CustomdateType3");
    CustomdateBeforeXDay1 = readInteger("CustomdateBeforeXDay1", 0);
    CustomdateBeforeXDay2 = readInteger("CustomdateBeforeXDay2", 0);
    CustomdateBeforeXDay3 = readInteger("CustomdateBeforeXDay3", 0);
}

// Returns what updateFile reports, so false means the file could not be written.
bool TSMSConfig::SaveToFile(const QString &fileName) const
{
    IniFile ini(fileName);
    SaveToIni(&ini);
    return ini.updateFile();
}

// Every field is written, with no comparison against what was loaded, so the file ends up holding
// exactly this object's values.
void TSMSConfig::SaveToIni(IniFile *ini) const
{
    if (!ini)
        return;
    const auto writeInteger = [ini](const char *key, int value) {
        ini->writeInteger(Section, QLatin1String(key), value);
    };
    const auto writeBool = [ini](const char *key, bool value) {
        ini->writeBool(Section, QLatin1String(key), value);
    };
    const auto writeString = [ini](const char *key, const QString &value) {
        ini->writeString(Section, QLatin1String(key), value);
    };
    const auto writeDate = [ini](const char *key, const QDate &value) {
        ini->writeDate(Section, QLatin1String(key), value);
    };

    writeInteger("skinindex", skinindex);
    writeBool("AutoLogin", AutoLogin);
    writeBool("MinimizeTotray", MinimizeTotray);
    writeString("Username", Username);
    writeString("Password", Password);
    writeBool("AlertByWindow", AlertByWindow);
    writeBool("AlertBySound", AlertBySound);
    writeString("AlertSoundFile", AlertSoundFile);
    writeBool("AutoRcveiveMsg", AutoRcveiveMsg);
    // An interval of 0 or less is written as held here; the next load replaces it with the
    // default.
    writeInteger("ReceiveMsgInterval", ReceiveMsgInterval);
    writeDate("CustomDate", CustomDate);
    writeDate("CustomDate1", CustomDate1);
    writeDate("CustomDate2", CustomDate2);
    writeDate("CustomDate3", CustomDate3);
    writeInteger("JiFen", JiFen);
    writeInteger("JiFen1", JiFen1);
    writeBool("CustomdateSendMsg", CustomdateSendMsg);
    writeBool("CustomdateSendMsg1", CustomdateSendMsg1);
    writeBool("CustomdateSendMsg2", CustomdateSendMsg2);
    writeBool("CustomdateSendMsg3", CustomdateSendMsg3);
    writeBool("JiFenSendMsg", JiFenSendMsg);
    writeBool("JiFenSendMsg1", JiFenSendMsg1);
    writeBool("BirthdaySendMsg", BirthdaySendMsg);
    writeBool("Birthday2ClientMsg", Birthday2ClientMsg);
    writeBool("zdy1ClientMsg", zdy1ClientMsg);
    writeBool("zdy2ClientMsg", zdy2ClientMsg);
    writeBool("zdy3ClientMsg", zdy3ClientMsg);
    writeBool("zdy4ClientMsg", zdy4ClientMsg);
    writeBool("AlertOnStart", AlertOnStart);
    // The byte fields widen back to int, so a type read as 44 from 300 is saved as 44.
    writeInteger("CustomdateType", CustomdateType);
    writeInteger("CustomdateBeforeXDay", CustomdateBeforeXDay);
    writeString("cpw", cpw);
    writeBool("Auto_clw", Auto_clw);
    writeBool("AutoLogindx", AutoLogindx);
    // The three later date types and their lead days follow the same byte and integer rules as the
    // first.
    writeInteger("CustomdateType1", CustomdateType1);
    writeInteger("CustomdateType2", CustomdateType2);
    writeInteger("CustomdateType3", CustomdateType3);
    writeInteger("CustomdateBeforeXDay1", CustomdateBeforeXDay1);
    writeInteger("CustomdateBeforeXDay2", CustomdateBeforeXDay2);
    writeInteger("CustomdateBeforeXDay3", CustomdateBeforeXDay3);
}
