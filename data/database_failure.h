#pragma once

#include "data/database_error.h"

#include <QSqlError>
#include <QString>

// A failed step of the database driver as the user reads it: what failed, in words. The
// driver's own text and the statement go to the log only.
DatabaseError DatabaseFailure(const QString &step, const QSqlError &error,
                              const QString &statement = QString());

// The words for the driver's error: "数据库正忙（正被其他程序或操作使用），请稍后再试。"...
QString DatabaseFailureWords(const QSqlError &error);
