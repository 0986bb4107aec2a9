#pragma once

class QMenu;

// Fills the menu "自定义字段" with one item per custom field of table zdy; a click inserts
// the field's placeholder through the send page. A failing query leaves the menu as far as
// it got.
void BuildCustomFieldMenu(QMenu *menu);
