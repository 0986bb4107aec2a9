#!/usr/bin/python3
"""Writes the member import fixtures (run once; needs python3-xlwt): members.xls, the two
text files in GBK and UTF-8 with CR LF, and dates.xlsx for the workbook reader."""
import datetime
import os
import zipfile
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("会员")
moment = xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm:ss")
rows = [
    ["姓名", "手机", "性别", "生日", "身份证"],
    ["张三", 13800138000, "男", datetime.datetime(1990, 5, 6, 12, 30), ""],
    ["李四", "13800138001", "M", "00:00:00", ""],
    ["王五", "13800138002", "", "不是日期", "110101198002151234"],
    ["", "13800138003", "女", "", ""],
    ["赵六", "", "女", "", ""],
    ["孙七", 13800138000, "女", "2001-02-03", ""],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if isinstance(value, datetime.datetime):
            sheet.write(r, c, value, moment)
        elif value != "":
            sheet.write(r, c, value)
book.add_sheet("空表")
book.save(os.path.join(here, "members.xls"))

text = "姓名,手机号,业务员,备注\r\n周一,13900000001,小王,老客户\r\n吴二,13900000002,小李\r\n"
with open(os.path.join(here, "members_gbk.txt"), "wb") as f:
    f.write(text.encode("gbk"))
with open(os.path.join(here, "members_utf8.txt"), "wb") as f:
    f.write(text.encode("utf-8"))

# One sheet: a date, a date with a time, a time, a plain number, each with its number format.
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>',
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="日期" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
    "xl/styles.xml": '<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy/m/d\\ h:mm"/><numFmt numFmtId="165" formatCode="&quot;No.&quot;0"/></numFmts><cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="21"/><xf numFmtId="165"/></cellXfs></styleSheet>',
    "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" s="1"><v>32999</v></c><c r="B1" s="2"><v>32999.520833333336</v></c><c r="C1" s="3"><v>0.5</v></c><c r="D1" s="4"><v>13800138000</v></c><c r="E1" s="1"><v>59</v></c><c r="F1" s="1"><v>61</v></c></row></sheetData></worksheet>',
}
with zipfile.ZipFile(os.path.join(here, "..", "..", "platform", "data", "dates.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, content in parts.items():
        z.writestr(name, content)
