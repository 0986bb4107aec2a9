#!/usr/bin/env python3
"""Writes the fuzz seeds from the formats and data of the converter and codec-stream tests."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def fmt(tag, channels, rate, bits, align=None, extra=b""):
    align = align if align is not None else bits * channels // 8
    return struct.pack("<HHIIHHH", tag, channels, rate, rate * align, align, bits, len(extra)) + extra


def calls(*pieces):
    out = b""
    for piece, room in pieces:
        out += struct.pack("<HH", len(piece), room) + piece
    return out


def pcm(samples):
    return struct.pack("<%dh" % len(samples), *samples)


def sine(count, step=0.013):
    return [int(8000 * math.sin(step * i)) for i in range(count)]


def write(folder, name, data):
    path = os.path.join(HERE, "seeds", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


alaw = fmt(6, 1, 8000, 8)
pcm8k = fmt(1, 1, 8000, 16)
ima = fmt(0x11, 1, 8000, 4, 256, struct.pack("<H", 505))
stereo = pcm(sine(1200))
write("acm_converter", "stereo_odd_byte", fmt(1, 2, 8000, 16) + alaw
      + calls((pcm([1000, 3000, -2000, -4000])[:5], 8), (pcm([1000, 3000, -2000, -4000])[5:], 8)))
write("acm_converter", "same_formats", alaw + alaw + calls((b"\x55" * 16, 16)))
write("acm_converter", "cd_to_alaw", fmt(1, 2, 44100, 16) + alaw + calls((stereo[:700], 4000), (stereo[700:], 4000)))
write("acm_converter", "pcm_to_ima", fmt(1, 1, 16000, 16) + ima + calls((pcm(sine(1100)), 4000)))
write("acm_converter", "ulaw_to_u8", fmt(7, 1, 8000, 8) + fmt(1, 1, 22050, 8) + calls((bytes(range(256)), 2000)))
write("acm_converter", "u8_stereo_to_ima_stereo", fmt(1, 2, 11025, 8) + fmt(0x11, 2, 8000, 4, 512)
      + calls((bytes((i * 7) & 0xFF for i in range(2400)), 4000)))
write("acm_converter", "gsm_refused", fmt(0x31, 1, 8000, 0, 65) + alaw + calls((b"\x00" * 65, 100)))
header = bytearray(44)
header[0:14] = b"WAVEFMTPELONIX"
header[16] = 0x10
header[17] = 0x01
header[40:44] = struct.pack("<I", 0x01020304)
ima_blocks = bytearray(512)
ima_blocks[2] = 20
write("acm_converter", "ima_to_cd", ima + fmt(1, 2, 44100, 16) + calls((bytes(ima_blocks), 60000)))
write("codec_stream", "g729_header", bytes(header))
write("codec_stream", "header_byte17_only", bytes(header[:16]) + b"\x00\x01" + bytes(header[18:]))
write("codec_stream", "twenty_five_bytes", bytes([25]) + b"\x5A" * 25 + bytes([40]))
write("codec_stream", "block", bytes(header) + b"\x6B\x21\x64" + bytes((i * 37) & 0xFF for i in range(100)))


def riff(tag, bits, data):
    align = bits // 8
    return (b"RIFF" + struct.pack("<I", len(data) + 36) + b"WAVEfmt " + struct.pack("<I", 16)
            + struct.pack("<HHIIHH", tag, 1, 8000, 8000 * align, align, bits) + b"data"
            + struct.pack("<I", len(data)) + data)


def ima(blocks):
    data = bytes((i * 13) & 0xFF for i in range(256 * blocks))
    return (b"RIFF" + struct.pack("<I", len(data) + 52) + b"WAVEfmt " + struct.pack("<I", 20)
            + struct.pack("<HHIIHHHH", 0x11, 1, 8000, 4055, 256, 4, 2, 505) + b"fact"
            + struct.pack("<II", 4, 505 * blocks) + b"data" + struct.pack("<I", len(data)) + data)


def g729(frames):
    body = b"\x6B\x21\x64"
    for i in range(frames):
        body += bytes((i * 37 + j * 11) & 0xFF for j in range(10))
        if (i + 1) % 10 == 0:
            body += b"\x6B\x21\x64"
    head = bytearray(header)
    head[40:44] = struct.pack("<I", frames * 80)
    return bytes(head) + body


speech = bytes((int(100 * math.sin(i * 0.05)) + 0xD5) & 0xFF for i in range(800))
write("record_decode", "blocks", g729(25))
write("record_decode", "whole_blocks", g729(20))
write("record_volume", "alaw", struct.pack("<h", 50) + riff(6, 8, speech))
write("record_volume", "pcm", struct.pack("<h", 200) + riff(1, 16, speech))
write("record_append", "alaw", bytes([0, 0x10, 0, 4]) + riff(6, 8, speech))
write("record_append", "pcm", bytes([1, 0, 0, 3]) + riff(1, 16, speech))
write("record_append", "ima", bytes([2, 0x40, 0x01, 5]) + ima(3))
write("record_append", "g729", bytes([3, 0x20, 0x03, 12]) + g729(15))


def alaw_byte(sample):
    """G.711 A-law of a 16-bit sample."""
    sign = 0x80 if sample >= 0 else 0x00
    magnitude = min(abs(sample), 32767) >> 3
    if magnitude < 32:
        code = magnitude >> 1
    else:
        segment = magnitude.bit_length() - 5
        code = (segment << 4) | ((magnitude >> segment) & 0x0F)
    return (sign | code) ^ 0x55


def key_tone(low, high, count, start=0):
    return bytes(alaw_byte(int(6000 * (math.sin(2 * math.pi * low * (start + i) / 8000)
                                       + math.sin(2 * math.pi * high * (start + i) / 8000))))
                 for i in range(count))


def first_family(alaw):
    out = b""
    for at in range(0, len(alaw), 96):
        piece = alaw[at:at + 96]
        out += bytes([0, len(piece)]) + piece
    return out


def second_family(alaw):
    out = b""
    for at in range(0, len(alaw), 60):
        piece = alaw[at:at + 60]
        out += bytes([1, len(piece)])
        for byte in piece:
            out += bytes([byte]) + struct.pack("<hh", 0, 0)
    return out


# The switches of a quiet line (window on, FSK armed) and of a call (tone detection on).
idle = bytes([2, 4, 2, 0])
call = bytes([2, 5, 2, 2, 2, 11])
keys = b"".join(key_tone(low, high, 640) + bytes([0xD5]) * 640
                for low, high in ((697, 1633), (697, 1209), (770, 1336), (1209, 1633)))
write("dsp_record_path", "dtmf_caller_id", idle + first_family(keys) + first_family(b"\xD5" * 4000))
write("dsp_record_path", "keys_in_a_call", call + second_family(keys))
write("dsp_record_path", "ringback", call + first_family(key_tone(450, 450, 8000)))


def wave(tag, channels, rate, bits, data, fact=False, fmt_size=None, data_size=None):
    align = channels * bits // 8
    fmt_bytes = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if fact:
        fmt_bytes += b"\x00\x00"
    size = fmt_size if fmt_size is not None else len(fmt_bytes)
    body = b"WAVEfmt " + struct.pack("<I", size) + fmt_bytes
    if fact:
        body += b"fact" + struct.pack("<II", 4, len(data) // max(align, 1))
    body += b"data" + struct.pack("<I", data_size if data_size is not None else len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


tone = pcm(sine(600))
write("play_file", "alaw", wave(6, 1, 8000, 8, speech))
write("play_file", "alaw_fact", wave(6, 1, 8000, 8, speech, fact=True))
write("play_file", "stereo_16k", wave(1, 2, 16000, 16, pcm(sine(800))))
write("play_file", "unsigned_8", wave(1, 1, 8000, 8, bytes(range(256)) * 3))
write("play_file", "rate_11025", wave(1, 1, 11025, 16, tone))
write("play_file", "stereo_22050_8", wave(1, 2, 22050, 8, bytes((i * 5) & 0xFF for i in range(1200))))
write("play_file", "g729_short_block", g729(25)[:-3] + bytes(7))
write("play_file", "text", b"This is a plain text file, not a sound at all.\n" * 20)
write("play_file", "no_channels", wave(6, 0, 8000, 8, speech))
write("play_file", "huge_fmt", wave(6, 1, 8000, 8, speech, fmt_size=0xFFFFFFF0))
write("play_file", "data_past_end", wave(1, 1, 8000, 16, tone, data_size=0xFFFFFFF0))


# Echo cancellers: switches on, played frames 1..3, data frames 1 and 3 (a gap), feeds and
# cancels of the canceller.
played = b"".join(bytes([0, n]) + bytes((n * 40 + i * 9) & 0xFF for i in range(60)) for n in (1, 2, 3))
recorded = b"".join(bytes([1, n, 60]) + pcm(sine(60, 0.2 * n)) for n in (1, 3))
feeds = (bytes([5, 1, 3]) + struct.pack("<h", 200) + speech[:200] + bytes([4]) + struct.pack("<h", 96)
         + pcm(sine(96)) + bytes([3]) + struct.pack("<h", 600) + speech[:600] + bytes([4])
         + struct.pack("<h", 129) + pcm(sine(129)))
write("echo_canceller", "framed_gap", bytes([2, 7]) + played + recorded)
write("echo_canceller", "feeds_and_cancels", feeds)


# Dial tones: tone length and level (4 bytes each), play path, text length and text, long
# tail, blocks drained, stop.
def dial(tone, level, path, text, long_tail, blocks, stop):
    return (struct.pack("<iiB", tone, level, path) + bytes([len(text)]) + text
            + bytes([long_tail, blocks, stop]))


write("dial_tones", "three_keys", dial(100, 5, 2, b"123", 1, 60, 0))
write("dial_tones", "pauses_and_stop",
      dial(10, 0, 1, b"0,5x-#", 1, 20, 1) + dial(300, 20, 0, b"*" * 66, 0, 5, 0))


# Prompt lists: the list file's length (2 bytes) and bytes, then texts, each with its length.
def prompts(lines, *texts):
    out = struct.pack("<H", len(lines)) + lines
    for text in texts:
        out += bytes([len(text)]) + text
    return out


words = "十,shi\n百,bai\n千,qian\n万,wan\n亿,yi\ndot,dot\n".encode("gbk")
numbers = b"".join(b"%d,p%d.wav\n" % (d, d) for d in list(range(1, 10)) + [0])
write("prompt_list", "amounts", prompts(numbers + words, b"<105>", b"<120>", b"<10005>",
                                        b"<3.5>", b"105", b"<1234567890123>"))
write("prompt_list", "words_and_bad_lines",
      prompts(b"ab,x\r\nabc,y\n,z\n5\n" + b"7," + b"q" * 600 + b"\n0,zero",
              "abc十ab<7".encode("gbk"), b"..<.>", b"<>" * 20))


# Play lists: kind, list length and list (bytes 1 and 2 name two short files), blocks
# drained, action (1 pause, 2 resume rather than pause, 4 stop).
def play_list(kind, files, blocks, action):
    return bytes([kind, len(files)]) + files + bytes([blocks, action])


write("play_list", "two_files_to_the_end", play_list(1, b"\x01,,\x02", 200, 0))
write("play_list", "missing_then_other_kind",
      play_list(2, b"\x02,missing.wav,\x01", 40, 1) + play_list(1, b"\x01", 10, 4)
      + play_list(2, b",\x01,", 30, 7))

# Speech scoring: 64 picks of Gaussian word values (one byte: 0 the 16-bit minimum, 1 the
# maximum, 2 +-1, else two more bytes of value), six model indexes, then audio.
def picks(values):
    out = b""
    for value in values:
        out += bytes([value]) if value in (0, 1, 2, 130) else bytes([3]) + struct.pack("<h", value)
    return out


models = struct.pack("<6H", 0, 1, 2, 100, 200, 357)
word = pcm([0] * 800 + [int(6000 * math.sin(0.05 * i) * math.sin(0.0005 * i)) for i in range(6400)] + [0] * 800)
write("speech_scoring", "limits", picks([0, 1] * 32) + models + word)
write("speech_scoring", "ordinary", picks([-2000, 300, 5, 130] * 16) + models + word)

# Whole .xlsx files: a book of one sheet in each zip layout the reading takes (sizes in 32-bit
# fields or in zip64 fields of the local headers, the directory or both, after the data, the
# local headers' offsets in zip64 fields, a zip64 end record), and damaged the ways files are.
MAIN = b'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RELS = b'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'
TYPE = b"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def relationships(*targets):
    items = b"".join(b'<Relationship Id="rId%d" Type="%s%s" Target="%s"/>' % (i + 1, TYPE, kind, target)
                     for i, (kind, target) in enumerate(targets))
    return b"<Relationships " + RELS + b">" + items + b"</Relationships>"


def book_parts(row=b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>13900000003</v></c></row>',
               strings=True):
    kinds = b"application/vnd.openxmlformats-officedocument.spreadsheetml."
    types = (b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             b'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             b'<Override PartName="/xl/workbook.xml" ContentType="%ssheet.main+xml"/>'
             b'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%sworksheet+xml"/>'
             + (b'<Override PartName="/xl/sharedStrings.xml" ContentType="%ssharedStrings+xml"/>' % kinds
                if strings else b"") + b"</Types>") % (kinds, kinds)
    parts = [(b"[Content_Types].xml", types),
             (b"_rels/.rels", relationships((b"officeDocument", b"xl/workbook.xml"))),
             (b"xl/_rels/workbook.xml.rels", relationships((b"worksheet", b"worksheets/sheet1.xml"),
                                                           (b"sharedStrings", b"sharedStrings.xml"))),
             (b"xl/workbook.xml", b"<workbook " + MAIN + b' xmlns:r="http://schemas.openxmlformats.org/'
              b'officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="rId1"/>'
              b"</sheets></workbook>"),
             (b"xl/worksheets/sheet1.xml", b"<worksheet " + MAIN + b"><sheetData>" + row
              + b'</sheetData><pageMargins left="0.7" right="0.7" top="1" bottom="1" header="0.5"'
              b' footer="0.5"/></worksheet>')]
    if strings:
        parts.append((b"xl/sharedStrings.xml", b"<sst " + MAIN + b"><si><t>name</t></si></sst>"))
    return parts


def zip_book(parts, sizes="none", stored=False, offsets64=False, end64=False, spoil=None,
             stored_names=(), count64=None):
    """sizes: none, both (local and directory zip64), after (zip64 data descriptor), directory
    (directory zip64, local 32-bit), directory_after (directory zip64, plain descriptor).
    stored_names: parts stored whatever `stored` says; count64: the zip64 end record's count of
    entries in place of theirs."""
    full = 0xFFFFFFFF
    archive, directory, offsets = b"", b"", []
    entries = []
    for name, data in parts:
        kept = stored or name in stored_names
        packed = data if kept else zlib.compress(data, 9)[2:-4]
        entry = {"name": name, "local_name": name, "packed": packed, "crc": zlib.crc32(data),
                 "size": len(data), "at": None, "field": None, "method": 0 if kept else 8,
                 "comment": b""}
        if spoil:
            spoil(entry)
        entries.append(entry)
    after = sizes in ("after", "directory_after")
    flags = 8 if after else 0
    for entry in entries:
        offsets.append(len(archive))
        name, packed, crc, size = entry["local_name"], entry["packed"], entry["crc"], entry["size"]
        if sizes == "both":
            extra = struct.pack("<HHQQ", 1, 16, size, len(packed))
            fields = (crc, full, full)
        elif sizes == "after":
            extra = struct.pack("<HHQQ", 1, 16, 0, 0)
            fields = (0, full, full)
        elif sizes == "directory_after":
            extra, fields = b"", (0, 0, 0)
        else:
            extra, fields = b"", (crc, len(packed), size)
        archive += struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 45, flags, entry["method"], 0, 0x5A21, *fields,
                               len(name), len(extra)) + name + extra + packed
        if sizes == "after":
            archive += struct.pack("<4sIQQ", b"PK\x07\x08", crc, len(packed), size)
        elif sizes == "directory_after":
            archive += struct.pack("<4sIII", b"PK\x07\x08", crc, len(packed), size)
    for index, entry in enumerate(entries):
        values = [] if sizes == "none" else [entry["size"], len(entry["packed"])]
        offset = offsets[index if entry["at"] is None else entry["at"]]
        if offsets64:
            values.append(offset)
        held = b"".join(struct.pack("<Q", v) for v in values)[:entry["field"]]
        extra = struct.pack("<HH", 1, len(held)) + held if held else b""
        size32, packed32 = (entry["size"], len(entry["packed"])) if sizes == "none" else (full, full)
        directory += struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 45, 45, flags, entry["method"], 0,
                                 0x5A21, entry["crc"], packed32, size32, len(entry["name"]), len(extra),
                                 len(entry["comment"]), 0, 0, 0,
                                 full if offsets64 else offset) + entry["name"] + extra + entry["comment"]
    directory_at = len(archive)
    archive += directory
    count = len(entries)
    if end64:
        record_at = len(archive)
        count64 = count if count64 is None else count64
        archive += struct.pack("<4sQHHIIQQQQ", b"PK\x06\x06", 44, 45, 45, 0, 0, count64, count64,
                               len(directory), directory_at)
        archive += locator(record_at)
        count = min(count64, 0xFFFF) if count64 > 0xFFFF else count
    return archive + struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, count, count,
                                 len(directory), directory_at, 0)


def locator(record_at):
    return struct.pack("<4sIQI", b"PK\x06\x07", 0, record_at, 1)


def changed_sheet(entry):
    if entry["name"].endswith(b"sheet1.xml"):
        data = zlib.decompress(entry["packed"], -15) if entry["packed"][:1] != b"<" else entry["packed"]
        data = data.replace(b"00003", b"00009")
        entry["packed"] = data if entry["packed"][:1] == b"<" else zlib.compress(data, 9)[2:-4]


def where(suffix, key, value):
    def spoil(entry):
        if entry["name"].endswith(suffix):
            entry[key] = value
    return spoil


write("xlsx_zip", "plain", zip_book(book_parts()))
write("xlsx_zip", "stored", zip_book(book_parts(), stored=True))
write("xlsx_zip", "zip64_both", zip_book(book_parts(), "both", end64=True))
write("xlsx_zip", "zip64_after_the_data", zip_book(book_parts(), "after"))
write("xlsx_zip", "zip64_directory_only", zip_book(book_parts(), "directory"))
write("xlsx_zip", "zip64_directory_only_after", zip_book(book_parts(), "directory_after", stored=True))
write("xlsx_zip", "zip64_offsets", zip_book(book_parts(), "none", offsets64=True))
write("xlsx_zip", "no_strings", zip_book(book_parts(b'<row r="1"><c r="B1"><v>1</v></c></row>', False)))
write("xlsx_zip", "sheet_changed", zip_book(book_parts(), spoil=changed_sheet))
write("xlsx_zip", "local_name_other", zip_book(book_parts(), spoil=where(b"sheet1.xml", "local_name",
                                                                           b"xl/worksheets/sheet2.xml")))
write("xlsx_zip", "at_other_header", zip_book(book_parts(), spoil=where(b"sheet1.xml", "at", 0)))
write("xlsx_zip", "strings_lost", zip_book([(b"xl/sharedStrings.xm_" if name.endswith(b"s.xml") else name, data)
                                            for name, data in book_parts()]))
write("xlsx_zip", "string_past_end", zip_book(book_parts(b'<row r="1"><c r="A1" t="s"><v>3</v></c></row>')))
write("xlsx_zip", "zip64_field_short", zip_book(book_parts(), "both", spoil=where(b"sheet1.xml", "field", 4)))
# Zips read two ways by readers that take a locator from a comment, fold names as Unicode or
# take one of two entries of a name: each reads as other zip readers read it, or is refused.
OTHER_ROW = b'<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>66666666666</v></c></row>'
hidden = zip_book(book_parts(OTHER_ROW), end64=True)
thumbnail = b"docProps/thumbnail.jpeg"
write("xlsx_zip", "locator_in_comment",
      zip_book([(thumbnail, hidden)] + book_parts(), stored_names=(thumbnail,),
               spoil=where(b"sharedStrings.xml", "comment", locator(30 + len(thumbnail) + len(hidden) - 98))))
write("xlsx_zip", "zip64_count_other", zip_book(book_parts(), end64=True, count64=4))
other_sheet = book_parts(OTHER_ROW)[4]
for seed, name in (("long_s_name", "xl/work\u017fheets/sheet1.xml"), ("kelvin_name", "xl/wor\u212asheets/sheet1.xml")):
    parts = book_parts()
    write("xlsx_zip", seed, zip_book(parts[:4] + [(name.encode(), other_sheet[1])] + parts[4:]))
write("xlsx_zip", "sheet_twice", zip_book(book_parts() + [other_sheet]))
write("xlsx_zip", "strings_twice_other_case",
      zip_book(book_parts() + [(b"XL\\SharedStrings.xml", b"<sst " + MAIN + b"><si><t>other</t></si></sst>")]))
write("xlsx_zip", "unread_part_twice", zip_book(book_parts() + book_parts()[:1]))
write("xlsx_zip", "many_entries", zip_book(book_parts(), end64=True, count64=16 * 65536 + 1))
# The workbook's XML read by namespace and place: elements of another namespace or out of their
# place, markup-compatibility blocks, relationships of other types and twice, a name with a NUL,
# and a book in the strict namespaces.
FOREIGN = b' xmlns:x="http://example.invalid/x"'
MC = b' xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"'
SHEET = b'<sheet name="a" sheetId="1" r:id="rId1"/>'


def with_part(parts, name, data):
    return [(n, data if n == name else d) for n, d in parts] + ([] if any(n == name for n, _ in parts)
                                                             else [(name, data)])


def workbook_with(parts, old, new):
    return with_part(parts, b"xl/workbook.xml", dict(parts)[b"xl/workbook.xml"].replace(old, new))


def with_other_sheet(parts):
    parts = with_part(parts, b"xl/_rels/workbook.xml.rels",
                      relationships((b"worksheet", b"worksheets/sheet1.xml"),
                                    (b"sharedStrings", b"sharedStrings.xml"))
                      .replace(b"</Relationships>", b'<Relationship Id="rId9" Type="%sworksheet" '
                               b'Target="worksheets/sheet2.xml"/></Relationships>' % TYPE))
    return parts + [(b"xl/worksheets/sheet2.xml", other_sheet[1])]


write("xlsx_zip", "sheet_ids_other", zip_book(workbook_with(
    with_other_sheet(book_parts()), b'r:id="rId1"', b'r:id="rId1"' + FOREIGN + b' x:id="rId9" id="rId9"')))
write("xlsx_zip", "sheets_out_of_place", zip_book(workbook_with(
    with_other_sheet(book_parts()), b"<sheets>" + SHEET + b"</sheets>",
    b'<sheet name="h" sheetId="2" r:id="rId9"/><sheets><mc:AlternateContent' + MC
    + b'><mc:Choice xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" '
    b'Requires="x14"><sheet name="h" sheetId="2" r:id="rId9"/></mc:Choice><mc:Fallback>' + SHEET
    + b'</mc:Fallback></mc:AlternateContent></sheets><extLst><ext uri="{0}"' + FOREIGN
    + b'><x:sheet name="h" sheetId="3" r:id="rId9"/></ext></extLst>')))
write("xlsx_zip", "relationships_other", zip_book(with_part(
    book_parts(), b"xl/_rels/workbook.xml.rels",
    relationships((b"worksheet", b"worksheets/sheet1.xml"), (b"sharedStrings", b"sharedStrings.xml"))
    .replace(b"<Relationship ", b'<Relationship Id="rId8" Type="http://example.invalid/sharedStrings" '
             b'Target="other.xml"/><x:Relationship' + FOREIGN + b' Id="rId7" Type="%ssharedStrings" '
             b'Target="other.xml"/><Relationship ' % TYPE, 1))))
write("xlsx_zip", "relationship_id_twice", zip_book(with_part(
    with_other_sheet(book_parts()), b"xl/_rels/workbook.xml.rels",
    relationships((b"worksheet", b"worksheets/sheet1.xml"), (b"sharedStrings", b"sharedStrings.xml"),
                  (b"worksheet", b"worksheets/sheet2.xml")).replace(b'"rId3"', b'"rId1"'))))
write("xlsx_zip", "strings_relationship_twice", zip_book(with_part(
    book_parts(), b"xl/_rels/workbook.xml.rels",
    relationships((b"worksheet", b"worksheets/sheet1.xml"), (b"sharedStrings", b"sharedStrings.xml"),
                  (b"sharedStrings", b"sharedStrings.xml")))))
write("xlsx_zip", "office_document_twice", zip_book(with_part(
    book_parts(), b"_rels/.rels",
    relationships((b"officeDocument", b"xl/workbook.xml"), (b"officeDocument", b"xl/workbook.xml")))))
write("xlsx_zip", "cells_out_of_place", zip_book(book_parts(
    b'<row r="1"><c r="A1" t="inlineStr"><is><t>n</t><x:t' + FOREIGN + b'>9</x:t><u><t>9</t></u></is></c>'
    b'<c r="B1"><v>13900000003</v><x:v' + FOREIGN + b'>66666666666</x:v><extLst><ext uri="{0}"><v>6</v>'
    b'</ext></extLst></c></row><x:row' + FOREIGN + b' r="2"><x:c r="A2"><x:v>6</x:v></x:c></x:row>')))
write("xlsx_zip", "strings_out_of_place", zip_book(with_part(
    book_parts(), b"xl/sharedStrings.xml",
    b"<sst " + MAIN + b"><si><t>name</t><x:t" + FOREIGN + b">9</x:t><u><t>9</t></u></si></sst>")))
write("xlsx_zip", "name_with_nul", zip_book(book_parts() + [(b"xl/worksheets/sheet1.xml\0x", other_sheet[1])]))
# Real shapes read as before and parts the reading read two ways: a relationship repeated to
# the same absent part, a macro sheet, a book of a namespace before SpreadsheetML, choices whose
# prefix an element between binds again, the relationships' root with an id of its own.
write("xlsx_zip", "strings_relationship_repeated", zip_book(with_part(
    book_parts(b'<row r="1"><c r="A1" t="inlineStr"><is><t>n</t></is></c></row>', False),
    b"xl/_rels/workbook.xml.rels",
    relationships((b"worksheet", b"worksheets/sheet1.xml"), (b"sharedStrings", b"sharedStrings.xml"),
                  (b"sharedStrings", b"sharedStrings.xml"), (b"sharedStrings", b"sharedStrings.xml")))))
macro = [(b"xl/macrosheets/sheet1.xml" if name.endswith(b"sheet1.xml") else name,
          data.replace(b"<worksheet ", b'<xm:macrosheet xmlns:xm="http://schemas.microsoft.com/office/excel/'
                       b'2006/main" ')
          .replace(b"</worksheet>", b"</xm:macrosheet>")
          .replace(TYPE + b"worksheet", b"http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet")
          .replace(b"worksheets/sheet1.xml", b"macrosheets/sheet1.xml"))
         for name, data in book_parts()]
write("xlsx_zip", "macro_sheet", zip_book(macro))
write("xlsx_zip", "namespace_before_spreadsheetml", zip_book([
    (name, data.replace(b"spreadsheetml/2006/main", b"spreadsheetml/2006/7/main")) for name, data in book_parts()]))
BOUND = b' xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"' + MC


def alternate(choice, fallback):
    return (b'<mc:AlternateContent><mc:Choice Requires="x">' + choice + b"</mc:Choice><mc:Fallback>" + fallback
            + b"</mc:Fallback></mc:AlternateContent>")


bound_again = with_part(book_parts(), b"xl/worksheets/sheet1.xml",
                        b"<worksheet " + MAIN + BOUND + b"><sheetData" + FOREIGN + b">"
                        + alternate(OTHER_ROW, book_parts()[4][1].split(b"<sheetData>")[1].split(b"</sheetData>")[0])
                        + b"</sheetData></worksheet>")
write("xlsx_zip", "choices_bound_again", zip_book(with_part(
    bound_again, b"xl/sharedStrings.xml",
    b"<sst " + MAIN + BOUND + b"><si" + FOREIGN + b">" + alternate(b"<t>other</t>", b"<t>name</t>") + b"</si></sst>")))
# The same sheet in the encoding its declaration names: in GBK, 乚 ends in the byte of "]"; in
# UTF-7, "+ADw-" is "<".
rebound = dict(bound_again)[b"xl/worksheets/sheet1.xml"]
write("xlsx_zip", "gbk_section_bound_again", zip_book(with_part(
    bound_again, b"xl/worksheets/sheet1.xml",
    b'<?xml version="1.0" encoding="GBK"?>'
    + rebound.replace(b"<sheetData", "<![CDATA[乚]><?]]><sheetData".encode("gbk"), 1))))
write("xlsx_zip", "utf7_bound_again", zip_book(with_part(
    bound_again, b"xl/worksheets/sheet1.xml",
    b'<?xml version="1.0" encoding="UTF-7"?>' + rebound.replace(b"<sheetData", b"+ADw-sheetData", 1))))
# Parts in another encoding than UTF-8 or UTF-16, refused whatever they would read as: ISO-2022-JP
# that goes back to ASCII at a line end for one decoder only, a GBK byte of no character,
# windows-1252's 0x81, UTF-32; UTF-16 with a surrogate out of its pair, refused too; UTF-16BE
# without a mark, which reads.
plain_sheet = dict(book_parts())[b"xl/worksheets/sheet1.xml"]


def sheet_declaring(encoding, before_data=b""):
    return with_part(book_parts(), b"xl/worksheets/sheet1.xml",
                     b'<?xml version="1.0" encoding="%s"?>' % encoding
                     + plain_sheet.replace(b"<sheetData>", before_data + b"<sheetData>", 1))


write("xlsx_zip", "iso2022jp_line_end", zip_book(sheet_declaring(
    b"ISO-2022-JP", b"<!-- \x1b$BA]]>\nZ<![CDATA[ -->")))
write("xlsx_zip", "gbk_no_character", zip_book(sheet_declaring(b"GBK", b"<!-- \x81 -->")))
write("xlsx_zip", "windows1252_0x81", zip_book(sheet_declaring(b"windows-1252", b"<!-- \x81 -->")))
write("xlsx_zip", "utf32", zip_book(with_part(
    book_parts(), b"xl/worksheets/sheet1.xml",
    dict(sheet_declaring(b"UTF-32"))[b"xl/worksheets/sheet1.xml"].decode().encode("utf-32"))))
write("xlsx_zip", "utf16_lone_surrogate", zip_book(with_part(
    book_parts(), b"xl/worksheets/sheet1.xml",
    dict(sheet_declaring(b"UTF-16", b"<!-- \xdc\x00 -->"))[b"xl/worksheets/sheet1.xml"]
    .decode("latin-1").replace("\xdc\x00", "\udc00").encode("utf-16", "surrogatepass"))))
write("xlsx_zip", "utf16be_without_mark", zip_book(with_part(
    book_parts(), b"xl/worksheets/sheet1.xml",
    dict(sheet_declaring(b"UTF-16"))[b"xl/worksheets/sheet1.xml"].decode().encode("utf-16-be"))))
# A declaration that names UTF-8 and then GBK, in which the last byte of 中 and the "]" after it
# are one character: the CDATA section would end past the comment's start, and the sheet data in
# the comment be the one read. Refused by every reader; the same section and comment under a
# declaration of UTF-8 alone read the sheet data after the comment.
SHIFT = "<![CDATA[中]]><!--]]><sheetData>".encode() + OTHER_ROW + b"</sheetData>-->"
write("xlsx_zip", "encoding_twice", zip_book(sheet_declaring(b'UTF-8" encoding="GBK', SHIFT)))
write("xlsx_zip", "section_before_a_comment", zip_book(sheet_declaring(b"UTF-8", SHIFT)))
for seed, encoding in (("encoding_twice.xml", b'UTF-8" encoding="GBK'), ("section_before_a_comment.xml", b"UTF-8")):
    write("sheet_part", seed, dict(sheet_declaring(encoding, SHIFT))[b"xl/worksheets/sheet1.xml"])
write("xlsx_zip", "relationships_root_attributes", zip_book(with_part(
    book_parts(), b"xl/_rels/workbook.xml.rels",
    relationships((b"worksheet", b"worksheets/sheet1.xml"))
    .replace(b"<Relationships ", b'<Relationships Id="rId8" Type="%ssharedStrings" Target="other.xml" ' % TYPE))
    + [(b"xl/other.xml", b"<sst " + MAIN + b"><si><t>other</t></si></sst>")]))
strict = [(name, data.replace(b"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                              b"http://purl.oclc.org/ooxml/spreadsheetml/main")
           .replace(b"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                    b"http://purl.oclc.org/ooxml/officeDocument/relationships"))
          for name, data in book_parts()]
write("xlsx_zip", "strict", zip_book(strict))
# A declaration of 70,000 blanks between its version and its encoding: longer than a declaration
# may be, so refused by both readers however the part is cut, also where the plain reader cuts
# the blanks to fewer.
LONG_DECLARATION = b'<?xml version="1.0"' + b" " * 70000 + b'encoding="UTF-8"?>'
write("sheet_part", "long_declaration.xml", LONG_DECLARATION + plain_sheet)
write("xlsx_zip", "long_declaration", zip_book(with_part(book_parts(), b"xl/worksheets/sheet1.xml",
                                                        LONG_DECLARATION + plain_sheet)))
