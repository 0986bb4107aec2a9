#include "app/operator_names.h"

std::optional<QString> OperatorNameProblem(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("操作员名称不能为空！");
    for (const QChar character : trimmed) {
        const QChar::Category category = character.category();
        // Line breaks, tabs and other invisible control characters would break the log
        // line and the folder names built from the operator's name.
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return QStringLiteral("操作员名称不能包含控制字符！");
    }
    return std::nullopt;
}
