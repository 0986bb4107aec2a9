#!/usr/bin/python3
"""Writes numbers.xls, the legacy workbook of the import tests (run once; needs python3-xlwt)."""
import os
import xlwt

book = xlwt.Workbook(encoding="utf-8")
first = book.add_sheet("号码")
first.write(0, 0, "手机号码")
first.write(0, 1, "姓名")
first.write(1, 0, 13800138000)
first.write(1, 1, "张三")
# Row 3 leaves column A empty.
first.write(2, 1, "李四")
first.write(3, 0, 13900139000)
first.write(4, 0, "  15000150000 ")
first.write(5, 0, 2.5)
second = book.add_sheet("第二页")
second.write(0, 0, "备注")
second.write(1, 0, 18600186000)
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "numbers.xls"))
