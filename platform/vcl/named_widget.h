#pragma once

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

} // namespace vcl
