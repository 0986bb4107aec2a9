/*
 * Builds the widgets that both triggered-SMS settings dialogs share: template boxes, a live length
 * label, the signature row, placeholder buttons or a menu, window flags and the saved notice. Each
 * builder creates its widgets under the given parent and returns the widget the caller keeps.
 * Nothing here holds state between calls; the only link that lasts is the length label's
 * connection to its box.
 */
#include "messaging/triggered_sms/settings_dialog_parts.h"

#include "messaging/triggered_sms/triggered_sms_settings.h"
#include "platform/vcl/dialogs.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace triggered_sms_dialog {

QPlainTextEdit *TemplateBox(const char *name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The box is both read-only and disabled, so its text can be neither edited nor selected in
    // the dialog.
    box->setReadOnly(true);
    box->setEnabled(false);
    box->setFixedHeight(72);
    // Fixed at 72 px high and never scrolled sideways; only vertical scrolling remains.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QLabel *LengthLabel(const char *name, QPlainTextEdit *box, QWidget *parent)
{
    // The label is set once from the current text, then again on every textChanged. Example:
    // "ab\nc" gives "共5字". The connection's context is the label, so it ends when the label is
    // destroyed.
    auto *label = new QLabel(TemplateLengthText(box->toPlainText()), parent);
    label->setObjectName(QString::fromLatin1(name));
    QObject::connect(box, &QPlainTextEdit::textChanged, label,
                     [label, box] { label->setText(TemplateLengthText(box->toPlainText())); });
    return label;
}

QLineEdit *AddSignatureRow(QBoxLayout *layout, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("系统签名："), parent));
    row->addWidget(new QLabel(QStringLiteral("【"), parent));
    auto *edit = new QLineEdit(parent);
    // The edit is named bsSkinEdit1 whichever dialog uses it; stretch 1 lets it take the width
    // between the brackets.
    edit->setObjectName(QStringLiteral("bsSkinEdit1"));
    edit->setEnabled(false);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("】"), parent));
    layout->addLayout(row);
    return edit;
}

QWidget *PlaceholderMenuButton(const QStringList &names, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("个性插入"));
    // InstantPopup opens the menu on any click. The actions have no connections, and the button
    // starts disabled.
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    for (const QString &name : names)
        menu->addAction(name);
    button->setMenu(menu);
    button->setEnabled(false);
    return button;
}

QWidget *PlaceholderButtonRow(const QStringList &names, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // One disabled tool button per name, in list order; the trailing stretch keeps them at the
    // left, and an empty list gives an empty row.
    for (const QString &name : names) {
        auto *button = new QToolButton(row);
        button->setText(name);
        button->setEnabled(false);
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

void MakeSettingsDialog(QDialog &dialog, const QString &caption)
{
    dialog.setWindowTitle(caption);
    // CustomizeWindowHint with only WindowTitleHint leaves a title bar with no close, minimise or
    // maximise buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void MakeFixedDialog(QDialog &dialog, const QString &caption)
{
    MakeSettingsDialog(dialog, caption);
    // The fixed size applies only when the dialog already has a layout, so this must be called
    // after the layout is set.
    if (dialog.layout())
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowSaved()
{
    vcl::MessageBox(QStringLiteral("保存成功！"), QStringLiteral("保存"), vcl::Buttons::Ok,
                    vcl::Icon::Information);
}

} // namespace triggered_sms_dialog
