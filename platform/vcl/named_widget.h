#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <QString>

namespace vcl {

// Gives a widget the object name by which forms and tests find it, and returns it.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename Name>
QPushButton *button(const QString &caption, const Name &name, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

// A button that Enter does not press: it never becomes the dialog's default button.
template <typename Name>
QPushButton *plainButton(const QString &caption, const Name &name, QWidget *parent)
{
    QPushButton *made = button(caption, name, parent);
    made->setAutoDefault(false);
    return made;
}

// A named button added to the end of a row.
template <typename Name>
QPushButton *addButton(QBoxLayout &row, const QString &caption, const Name &name, QWidget *parent)
{
    QPushButton *made = button(caption, name, parent);
    row.addWidget(made);
    return made;
}

} // namespace vcl
