#pragma once

class QWidget;

// "积分管理" on the counter page: under right 24, points added to (or taken from) the desk
// member through "直接增加积分", in one transaction; after the commit the desk shows the new
// total and level, an upgrade is toasted and the points SMS handed over.
void StartPointsCommand(QWidget &window);
