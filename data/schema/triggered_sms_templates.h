#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

// A template column of the table `other` and the text a new account starts with. Each text
// uses only the placeholders that the form filling that template replaces.
struct TriggeredSmsTemplate {
    QString column;
    QString text;
};

const std::vector<TriggeredSmsTemplate> &DefaultTriggeredSmsTemplates();

// Gives every empty template of the existing `other` rows its default text; filled ones stay.
void FillEmptyTriggeredSmsTemplates(QSqlDatabase &database);
