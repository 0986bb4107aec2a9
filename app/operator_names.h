#pragma once

#include <QString>

#include <optional>

// The name of the protected operator and of the protected rights group.
inline const QString ProtectedOperatorName = QStringLiteral("系统管理员");

// Why an operator name cannot be used (empty, only blanks, control characters), as the
// message the editor shows; nothing when the name is fine. The name is checked trimmed,
// as it is stored.
std::optional<QString> OperatorNameProblem(const QString &name);
