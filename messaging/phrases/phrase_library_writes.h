#pragma once

#include <QString>

class TdmSMS;

// The rows of the phrase library and the holiday list, each written by its ID. Every
// function throws DatabaseError when the database refuses.

inline const QString PhraseRootName = QStringLiteral("常用短语");
inline const QString PhraseRootPath = QStringLiteral("@常用短语");
// Marks a phrase that is a saved web message.
inline const QString WebMessageMarker = QStringLiteral("<%网信%>：");

// The category path of a category name: "@常用短语@" + name.
QString PhraseCategoryPath(const QString &name);

void AddPhraseCategory(TdmSMS &module, const QString &name);
// Renames the category and moves its phrases with it, in one transaction.
void RenamePhraseCategory(TdmSMS &module, const QString &oldName, const QString &newName);
// Removes the category; its phrases stay and are still listed under the root.
void DeletePhraseCategory(TdmSMS &module, const QString &name);

// A new phrase (id 0) or the phrase `id`; a new phrase keeps `page` in conn2. Returns its ID.
qint64 SavePhrase(TdmSMS &module, qint64 id, const QString &dirInfo, const QString &text,
                  const QString &page = QString());
void DeletePhrase(TdmSMS &module, qint64 id);

struct HolidayRow {
    QString name;
    QString kind;
    int month = 0;
    int day = 0;
};
// A new holiday (id 0) or the holiday `id`; returns its ID.
qint64 SaveHoliday(TdmSMS &module, qint64 id, const HolidayRow &row);
void DeleteHoliday(TdmSMS &module, qint64 id);
