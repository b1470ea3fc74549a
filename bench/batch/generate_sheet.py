#!/usr/bin/env python3
"""Writes a race list as a workbook for the batch benchmark: dossard, nom,
depart, arrivee, with the times as time cells (a fraction of a day under a
time format), the names as shared texts in .xlsx, as a spreadsheet saves
them. Departures between 08:00 and 12:00, durations between 20 minutes and
5 hours, one row in a hundred with the arrival before the departure.

    python3 bench/batch/generate_sheet.py ROWS race.xlsx
    python3 bench/batch/generate_sheet.py ROWS race.ods
"""
import random
import sys
import zipfile

NAMES = ["Dupont", "Martin", "Durand", "Lefèvre", "Éloïse", "Moreau", "Laurent", "Simon"]


def rows(count, seed=13):
    rng = random.Random(seed)
    for bib in range(1, count + 1):
        depart = rng.randrange(8 * 3600000, 12 * 3600000)
        duration = rng.randrange(20 * 60000, 5 * 3600000)
        if rng.random() < 0.01:
            duration = -rng.randrange(1000, 60000)
        yield bib, NAMES[bib % len(NAMES)] + " " + str(bib), depart, depart + duration


def xlsx(path, count):
    names = []
    sheet = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             '<row r="1"><c r="A1" t="inlineStr"><is><t>dossard</t></is></c><c r="B1" t="inlineStr"><is><t>nom</t></is></c>'
             '<c r="C1" t="inlineStr"><is><t>départ</t></is></c><c r="D1" t="inlineStr"><is><t>arrivée</t></is></c></row>']
    for i, (bib, name, depart, arrivee) in enumerate(rows(count), start=2):
        names.append(name)
        sheet.append('<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c>'
                     '<c r="C%d" s="1"><v>%r</v></c><c r="D%d" s="1"><v>%r</v></c></row>'
                     % (i, i, bib, i, len(names) - 1, i, depart / 86400000, i, arrivee / 86400000))
    sheet.append('</sheetData></worksheet>')
    strings = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">' % (len(names), len(names))]
    strings += ['<si><t>%s</t></si>' % name for name in names]
    strings.append('</sst>')
    main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
                   '</Types>')
        z.writestr('_rels/.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel)
        z.writestr('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
                   '<sheet name="Course" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel))
        z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
                   '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rel, rel, rel))
        z.writestr('xl/styles.xml', '<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">'
                   '<numFmts count="1"><numFmt numFmtId="164" formatCode="[HH]:MM:SS.000"/></numFmts>'
                   '<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>'
                   '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
                   '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>'
                   '<cellXfs count="2"><xf numFmtId="0" xfId="0"/><xf numFmtId="164" xfId="0" applyNumberFormat="1"/></cellXfs>'
                   '</styleSheet>' % main)
        z.writestr('xl/sharedStrings.xml', ''.join(strings))
        z.writestr('xl/worksheets/sheet1.xml', ''.join(sheet))


def duration(ms):
    sign = "-" if ms < 0 else ""
    ms = abs(ms)
    return "%sPT%02dH%02dM%02d.%03dS" % (sign, ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def ods(path, count):
    content = ['<?xml version="1.0" encoding="UTF-8"?>\n'
               '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2">'
               '<office:automatic-styles><number:time-style style:name="N3" number:truncate-on-overflow="false">'
               '<number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/>'
               '<number:text>:</number:text><number:seconds number:style="long" number:decimal-places="3"/></number:time-style>'
               '<style:style style:name="T3" style:family="table-cell" style:data-style-name="N3"/></office:automatic-styles>'
               '<office:body><office:spreadsheet><table:table table:name="Course"><table:table-column table:number-columns-repeated="4"/>'
               '<table:table-row><table:table-cell office:value-type="string"><text:p>dossard</text:p></table:table-cell>'
               '<table:table-cell office:value-type="string"><text:p>nom</text:p></table:table-cell>'
               '<table:table-cell office:value-type="string"><text:p>départ</text:p></table:table-cell>'
               '<table:table-cell office:value-type="string"><text:p>arrivée</text:p></table:table-cell></table:table-row>']
    for bib, name, depart, arrivee in rows(count):
        content.append('<table:table-row><table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p></table:table-cell>'
                       '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                       '<table:table-cell table:style-name="T3" office:value-type="time" office:time-value="%s"><text:p>x</text:p></table:table-cell>'
                       '<table:table-cell table:style-name="T3" office:value-type="time" office:time-value="%s"><text:p>x</text:p></table:table-cell>'
                       '</table:table-row>' % (bib, bib, name, duration(depart), duration(arrivee)))
    content.append('</table:table></office:spreadsheet></office:body></office:document-content>')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet', compress_type=zipfile.ZIP_STORED)
        z.writestr('META-INF/manifest.xml', '<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
                   '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                   '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>')
        z.writestr('content.xml', ''.join(content))


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    (xlsx if path.endswith('.xlsx') else ods)(path, count)


if __name__ == '__main__':
    main()
