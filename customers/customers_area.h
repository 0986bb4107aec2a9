#pragma once

// Attaches the customers area to the main window: the member page's group tree, member grid
// and count, and the member editor behind "增加会员" and "修改会员".
void AttachCustomersArea();
