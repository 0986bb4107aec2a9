#pragma once

// Adds the goods tab "商品管理" to the main window; its tree is read when the window is
// first shown after the login.
void AttachGoodsTabArea();
