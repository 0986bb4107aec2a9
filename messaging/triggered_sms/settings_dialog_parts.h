#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Pieces the two triggered-SMS settings dialogs share.
namespace triggered_sms_dialog {

// A template box: shown as stored, never edited here.
QPlainTextEdit *TemplateBox(const char *name, QWidget *parent);
// A count label under a template box, kept at "共N字" of its text from now on.
QLabel *LengthLabel(const char *name, QPlainTextEdit *box, QWidget *parent);
// "系统签名：" "【" edit "】", the edit disabled; returns the edit.
QLineEdit *AddSignatureRow(QBoxLayout *layout, QWidget *parent);
// A disabled button "个性插入" whose menu names the placeholders.
QWidget *PlaceholderMenuButton(const QStringList &names, QWidget *parent);
// A row of disabled buttons, one per placeholder.
QWidget *PlaceholderButtonRow(const QStringList &names, QWidget *parent);
// Caption, no border icons.
void MakeSettingsDialog(QDialog &dialog, const QString &caption);
// Caption, fixed size, no border icons.
void MakeFixedDialog(QDialog &dialog, const QString &caption);
// "保存成功！" as the dialogs tell it.
void ShowSaved();

} // namespace triggered_sms_dialog
