#!/usr/bin/python3
"""Writes formulas.xls, formulas_small.xls and formulas.xlsx: one sheet of formula cells with
stored results (a number, a text, Booleans, a date, errors, an empty text) beside ordinary cells
(run once; needs python3-xlwt). xlwt stores no results, so each formula record gets its result
here, and a STRING record after a text result, as a spreadsheet program saves them."""
import datetime
import os
import struct
import zipfile
import xlwt
from xlwt import BIFFRecords, Cell

here = os.path.dirname(os.path.abspath(__file__))

# Each cell: a plain value, or (formula, stored result) where the result is a float, a str, a
# bool, or ("error", code).
DATE = "date"
rows = [
    ["品名", "单价", "数量", "金额", "说明", "日期", "贵", "错误", "空"],
    ["苹果", 12, 7, ("B2*C2", 84.0), ('A2&"好"', "苹果好"), (DATE, "DATE(2024,1,15)", 45306.0),
     ("B2>10", True), ("B2/0", ("error", 0x07)), ('""', "")],
    ["6901234567890", 0.1, 0.2, ("B3+C3", 0.1 + 0.2), ('"条码"&A3', "条码6901234567890"),
     datetime.date(1990, 5, 6), ("B3>10", False), ("NA()", ("error", 0x2A)), 13800138000],
]

results = {}


def result_records(row, col, xf_idx, rpn, value):
    if isinstance(value, bool):
        result = struct.pack("<BBBBHH", 1, 0, int(value), 0, 0, 0xFFFF)
    elif isinstance(value, float):
        result = struct.pack("<d", value)
    elif isinstance(value, tuple):
        result = struct.pack("<BBBBHH", 2, 0, value[1], 0, 0, 0xFFFF)
    elif value == "":
        result = struct.pack("<BBBBHH", 3, 0, 0, 0, 0, 0xFFFF)
    else:
        result = struct.pack("<BBBBHH", 0, 0, 0, 0, 0, 0xFFFF)
    data = struct.pack("<3H", row, col, xf_idx) + result + struct.pack("<HL", 0, 0) + rpn
    records = struct.pack("<HH", 0x0006, len(data)) + data
    if isinstance(value, str) and value != "":
        text = value.encode("utf-16-le")
        string = struct.pack("<HB", len(value), 1) + text
        records += struct.pack("<HH", 0x0207, len(string)) + string
    return records


def formula_biff_data(self):
    return result_records(self.rowx, self.colx, self.xf_idx, self.frmla.rpn(),
                          results[(self.rowx, self.colx)])


Cell.FormulaCell.get_biff_data = formula_biff_data

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("公式")
day = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if isinstance(value, tuple) and value[0] == DATE:
            results[(r, c)] = value[2]
            sheet.write(r, c, xlwt.Formula(value[1]), day)
        elif isinstance(value, tuple):
            results[(r, c)] = value[1]
            sheet.write(r, c, xlwt.Formula(value[0]))
        elif isinstance(value, datetime.date):
            sheet.write(r, c, value, day)
        else:
            sheet.write(r, c, value)
book.save(os.path.join(here, "formulas.xls"))


def column_name(c):
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[c]


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


cells = []
for r, row in enumerate(rows):
    parts = []
    for c, value in enumerate(row):
        ref = "%s%d" % (column_name(c), r + 1)
        if isinstance(value, tuple) and value[0] == DATE:
            parts.append('<c r="%s" s="1"><f>%s</f><v>%r</v></c>' % (ref, escape(value[1]), value[2]))
        elif isinstance(value, tuple):
            formula, result = escape(value[0]), value[1]
            if isinstance(result, bool):
                parts.append('<c r="%s" t="b"><f>%s</f><v>%d</v></c>' % (ref, formula, result))
            elif isinstance(result, float):
                parts.append('<c r="%s"><f>%s</f><v>%r</v></c>' % (ref, formula, result))
            elif isinstance(result, tuple):
                code = {0x07: "#DIV/0!", 0x2A: "#N/A"}[result[1]]
                parts.append('<c r="%s" t="e"><f>%s</f><v>%s</v></c>' % (ref, formula, code))
            else:
                parts.append('<c r="%s" t="str"><f>%s</f><v>%s</v></c>' % (ref, formula, escape(result)))
        elif isinstance(value, datetime.date):
            serial = (value - datetime.date(1899, 12, 30)).days
            parts.append('<c r="%s" s="1"><v>%d</v></c>' % (ref, serial))
        elif isinstance(value, str):
            parts.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
        else:
            parts.append('<c r="%s"><v>%r</v></c>' % (ref, value))
    cells.append('<row r="%d">%s</row>' % (r + 1, "".join(parts)))

ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006"
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="%s/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>' % pkg,
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="%s/relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel),
    "xl/workbook.xml": '<?xml version="1.0"?><workbook %s xmlns:r="%s"><sheets><sheet name="公式" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel),
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="%s/relationships"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/></Relationships>' % (pkg, rel, rel),
    "xl/styles.xml": '<?xml version="1.0"?><styleSheet %s><numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/></numFmts><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>' % ns,
    "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet %s><sheetData>%s</sheetData></worksheet>' % (ns, "".join(cells)),
}
with zipfile.ZipFile(os.path.join(here, "formulas.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    for name, content in parts.items():
        z.writestr(name, content)


# The same workbook with its stream cut to its records and kept in the compound file's mini
# stream (as writers do for streams under 4096 bytes).
def records_end(stream):
    """The end of the last sheet's EOF record: the globals and each sheet end with one."""
    at, sheets, ends = 0, 0, 0
    while ends < sheets + 1:
        kind, length = struct.unpack_from("<HH", stream, at)
        at += 4 + length
        sheets += kind == 0x0085
        ends += kind == 0x000A
    return at


def mini_stream_copy(source, target):
    whole = open(source, "rb").read()
    stream = whole[512:512 + 4096]
    stream = stream[:records_end(stream)]
    free, end, fat_mark = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD
    minis = (len(stream) + 63) // 64
    mini = stream.ljust(minis * 64, b"\0")
    sectors = (len(mini) + 511) // 512
    mini = mini.ljust(sectors * 512, b"\0")
    fat = [fat_mark, end, end] + [4 + i for i in range(sectors - 1)] + [end]
    header = bytearray(512)
    header[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
    struct.pack_into("<HHHH", header, 24, 0x3E, 3, 0xFFFE, 9)
    struct.pack_into("<H", header, 32, 6)
    struct.pack_into("<8I", header, 44, 1, 1, 0, 4096, 2, 1, end, 0)
    for slot in range(109):
        struct.pack_into("<I", header, 76 + 4 * slot, 0 if slot == 0 else free)

    def entry(name, kind, start, size, child=free):
        data = bytearray(128)
        encoded = name.encode("utf-16-le") + b"\0\0"
        data[0:len(encoded)] = encoded
        struct.pack_into("<HBB", data, 64, len(encoded), kind, 1)
        struct.pack_into("<3I", data, 68, free, free, child)
        struct.pack_into("<2I", data, 116, start, size)
        return bytes(data)

    directory = entry("Root Entry", 5, 3, minis * 64, 1) + entry("Workbook", 2, 0, len(stream))
    mini_fat = [i + 1 for i in range(minis - 1)] + [end]
    with open(target, "wb") as f:
        f.write(bytes(header))
        f.write(struct.pack("<128I", *(fat + [free] * (128 - len(fat)))))
        f.write(directory.ljust(512, b"\0"))
        f.write(struct.pack("<128I", *(mini_fat + [free] * (128 - len(mini_fat)))))
        f.write(mini)


mini_stream_copy(os.path.join(here, "formulas.xls"), os.path.join(here, "formulas_small.xls"))
