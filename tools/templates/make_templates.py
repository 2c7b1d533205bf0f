#!/usr/bin/python3
"""Builds the two template workbooks, "KPiR-XRV.xls" and "PiR-wPM.xls", through LibreOffice.

Run with Debian's python3 and its uno module (package python3-uno):

    /usr/bin/python3 tools/templates/make_templates.py [OUTPUT_DIR]

OUTPUT_DIR defaults to templates/ at the top of the repository. The script starts its
own headless office (own pipe, own profile in a temporary folder), so it never meets an
office that someone else is using, and stops it again when done.

The statements fill fixed cells of these sheets; the layout below must keep them:

  KPiR-XRV.xls  B2 name, B3 "NIP: ", B4 title containing "za rok" (no other cell holds
                it, so a sheet whose title was removed finds none), months at rows
                8, 10, ... 30 with book columns 7, 8, 10, 11, 12, 13 in C, D, F, G,
                H, I; B34 name, B35 "NIP: ", B36 "Obliczenie dochodu w roku ",
                J42 stock at the start of the year, J48 stock at the end (negative),
                J65 the payments of the year.
  PiR-wPM.xls   A1 title (a blank and the year get appended), P1 name, P3 "NIP: ",
                months in rows 5 to 16, revenue per rate in B, D, F, H, J, L;
                columns T to AA are helper columns the statement hides.

Every formula reads the filled cells through SUM(), so a cell the statement leaves
empty (a zero total) never breaks it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.lang import Locale
from com.sun.star.table import BorderLine2, TableBorder2
from com.sun.star.table.CellHoriJustify import CENTER, LEFT, RIGHT
from com.sun.star.table.CellVertJustify2 import CENTER as VCENTER

FONT = "Arial"
BOLD = 150.0
# Codes in the office's language-independent (en-US) notation; each is stored as the Polish
# format it converts to, so figures read "47 090,78" whatever the office's language.
AMOUNT_FORMAT = "#,##0.00;[RED]-#,##0.00"
RATE_FORMAT = "0.0%"
INPUT_COLOUR = 0xFFF8DC  # cells the bookkeeper fills by hand
HEAD_COLOUR = 0xE8EEF7
TOTAL_COLOUR = 0xF2F2F2

MONTHS = [
    "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
    "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień",
]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def col_letter(index):
    """Column letter of a 0-based column index."""
    letters = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return letters


# ---------------------------------------------------------------- the office


class Office:
    """A headless LibreOffice of our own, reached through a private pipe."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="txrv-templates-")
        self.pipe = "txrv_templates_%d" % os.getpid()
        self.process = subprocess.Popen(
            [
                "soffice",
                "--headless",
                "--invisible",
                "--norestore",
                "--nologo",
                "--nodefault",
                "-env:UserInstallation=file://" + self.profile,
                "--accept=pipe,name=%s;urp;" % self.pipe,
            ],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local
        )
        url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe
        for _ in range(300):
            try:
                self.context = resolver.resolve(url)
                break
            except NoConnectException:
                if self.process.poll() is not None:
                    raise RuntimeError("soffice ended before it could be reached")
                time.sleep(0.1)
        else:
            raise RuntimeError("soffice did not answer on pipe " + self.pipe)
        self.desktop = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.context
        )

    def new_calc(self):
        return self.desktop.loadComponentFromURL(
            "private:factory/scalc", "_blank", 0, (prop("Hidden", True),)
        )

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


# ---------------------------------------------------------------- sheet helpers


class Sheet:
    def __init__(self, doc, name):
        self.doc = doc
        self.sheet = doc.Sheets.getByIndex(0)
        self.sheet.Name = name
        formats = doc.NumberFormats
        self.formats = {
            code: formats.addNewConverted(code, Locale("en", "US", ""), Locale("pl", "PL", ""))
            for code in (AMOUNT_FORMAT, RATE_FORMAT)
        }
        whole = self.sheet.getCellRangeByName("A1:AB80")
        whole.CharFontName = FONT
        whole.CharFontNameAsian = FONT
        whole.CharFontNameComplex = FONT
        whole.CharHeight = 9.0

    def range(self, address):
        return self.sheet.getCellRangeByName(address)

    def text(self, address, value, bold=False, size=None, align=None, wrap=False):
        cell = self.range(address)
        cell.setString(value)
        if bold:
            cell.CharWeight = BOLD
        if size:
            cell.CharHeight = size
        if align is not None:
            cell.HoriJustify = align
        if wrap:
            cell.IsTextWrapped = True
        return cell

    def formula(self, address, value):
        cell = self.range(address)
        cell.setFormula(value)
        return cell

    def number(self, address, value):
        cell = self.range(address)
        cell.setValue(value)
        return cell

    def amounts(self, address):
        self.range(address).NumberFormat = self.formats[AMOUNT_FORMAT]

    def rates(self, address):
        self.range(address).NumberFormat = self.formats[RATE_FORMAT]

    def fill(self, address, colour):
        self.range(address).CellBackColor = colour

    def bold(self, address):
        self.range(address).CharWeight = BOLD

    def grid(self, address):
        line = BorderLine2()
        line.OuterLineWidth = 18
        line.LineWidth = 18
        line.Color = 0x808080
        border = TableBorder2()
        for side in ("Top", "Bottom", "Left", "Right", "Horizontal", "Vertical"):
            setattr(border, side + "Line", line)
            setattr(border, "Is" + side + "LineValid", True)
        self.range(address).TableBorder2 = border

    def merge(self, address):
        self.range(address).merge(True)

    def width(self, column, centimetres):
        self.sheet.Columns.getByName(column).Width = int(centimetres * 1000)

    def height(self, row, centimetres):
        self.sheet.Rows.getByIndex(row - 1).Height = int(centimetres * 1000)

    def hide(self, address):
        self.range(address).Columns.IsVisible = False

    def landscape(self, margin=1200):
        styles = self.doc.StyleFamilies.getByName("PageStyles")
        style = styles.getByName(self.sheet.PageStyle)
        width, height = style.Width, style.Height
        style.IsLandscape = True
        style.Width, style.Height = max(width, height), min(width, height)
        style.ScaleToPagesX = 1
        style.ScaleToPagesY = 0
        style.CenterHorizontally = True
        for side in ("LeftMargin", "RightMargin", "TopMargin", "BottomMargin"):
            setattr(style, side, margin)
        style.HeaderIsOn = False
        style.FooterIsOn = False


def store(doc, path):
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    doc.storeToURL(url, (prop("FilterName", "MS Excel 97"), prop("Overwrite", True)))
    doc.close(True)


# ---------------------------------------------------------------- tax book


def build_tax_book(office, path):
    doc = office.new_calc()
    s = Sheet(doc, "KPiR")

    # Header: the statement writes B2, B3 and B4 (B4's text is kept up to "za rok").
    s.text("B1", "Podatkowa księga przychodów i rozchodów", bold=True)
    s.text("B2", "Nazwa podatnika", bold=True, size=10.0)
    s.text("B3", "NIP: ")
    s.text(
        "B4",
        "Zestawienie miesięczne podatkowej księgi przychodów i rozchodów za rok",
        bold=True,
        size=12.0,
    )

    # Column headings, book columns 7 to 14 in sheet columns C to J.
    s.text("A6", "Lp.", bold=True, align=CENTER, wrap=True)
    s.text("B6", "Miesiąc", bold=True, align=CENTER, wrap=True)
    headings = [
        "Wartość sprzedanych towarów i usług",
        "Pozostałe przychody",
        "Razem przychód (7+8)",
        "Zakup towarów handlowych i materiałów wg cen zakupu",
        "Koszty uboczne zakupu",
        "Wynagrodzenia w gotówce i w naturze",
        "Pozostałe wydatki",
        "Razem wydatki (12+13)",
    ]
    for i, heading in enumerate(headings):
        column = col_letter(2 + i)
        s.text(column + "6", heading, bold=True, align=CENTER, wrap=True)
        s.text(column + "7", str(7 + i), align=CENTER)
    s.text("A7", "1", align=CENTER)
    s.text("B7", "2", align=CENTER)
    s.range("A6:J6").VertJustify = VCENTER
    s.fill("A6:J7", HEAD_COLOUR)
    s.height(6, 1.6)

    # Months at rows 8, 10, ... 30; below each, the sums from the start of the year.
    for m in range(1, 13):
        row = 2 * m + 6
        s.number("A%d" % row, m).HoriJustify = CENTER
        s.text("B%d" % row, MONTHS[m - 1], bold=True)
        s.formula("E%d" % row, "=SUM(C%d;D%d)" % (row, row))
        s.formula("J%d" % row, "=SUM(H%d;I%d)" % (row, row))
        total = row + 1
        label = "Razem w roku" if m == 12 else "od początku roku"
        s.text("B%d" % total, label, bold=(m == 12))
        for column in "CDEFGHIJ":
            if m == 1:
                s.formula("%s%d" % (column, total), "=SUM(%s%d)" % (column, row))
            else:
                s.formula(
                    "%s%d" % (column, total),
                    "=SUM(%s%d;%s%d)" % (column, row - 1, column, row),
                )
        s.fill("A%d:J%d" % (total, total), TOTAL_COLOUR)
    s.bold("A31:J31")
    s.amounts("C8:J31")
    s.grid("A6:J31")

    # The income calculation: J42, J48 and J65 are filled, the rest follows from them.
    s.text("B34", "Nazwa podatnika", bold=True, size=10.0)
    s.text("B35", "NIP: ")
    s.text("B36", "Obliczenie dochodu w roku", bold=True, size=12.0)
    calculation = [
        (38, "1. Przychód (kolumna 9, razem w roku)", "=E31", True),
        (40, "2. Koszty uzyskania przychodu:", None, True),
        (42, "a) remanent towarów na początek roku", None, False),
        (43, "b) zakup towarów handlowych i materiałów (kolumna 10)", "=F31", False),
        (44, "c) koszty uboczne zakupu (kolumna 11)", "=G31", False),
        (45, "d) wynagrodzenia w gotówce i w naturze (kolumna 12)", "=H31", False),
        (46, "e) pozostałe wydatki (kolumna 13)", "=I31", False),
        (48, "f) remanent towarów na koniec roku (ze znakiem minus)", None, False),
        (50, "Razem koszty uzyskania przychodu (a+b+c+d+e+f)", "=SUM(J42:J48)", True),
        (52, "3. Dochód (1-2)", "=MAX(0;SUM(J38)-SUM(J50))", True),
        (53, "    Strata (2-1)", "=MAX(0;SUM(J50)-SUM(J38))", False),
        (55, "4. Odliczenia od dochodu (składki na ubezpieczenia społeczne)", None, False),
        (56, "5. Podstawa opodatkowania (3-4, w pełnych złotych)",
         "=MAX(0;ROUND(SUM(J52)-SUM(J55);0))", True),
        (58, "6. Podatek wg skali: 12% do 120 000 zł, 32% nadwyżki, "
             "kwota zmniejszająca 3 600 zł",
         "=IF(J56<=120000;MAX(0;J56*0.12-3600);10800+(J56-120000)*0.32)", False),
        (60, "7. Odliczenia od podatku", None, False),
        (61, "8. Podatek należny (6-7, w pełnych złotych)",
         "=MAX(0;ROUND(SUM(J58)-SUM(J60);0))", True),
        (65, "9. Zaliczki na podatek wpłacone za ten rok (zapisy o kodzie 19)", None, False),
        (67, "10. Podatek do zapłaty (8-9)", "=MAX(0;SUM(J61)-SUM(J65))", True),
        (68, "      Nadpłata (9-8)", "=MAX(0;SUM(J65)-SUM(J61))", False),
    ]
    for row, label, formula, bold in calculation:
        s.text("B%d" % row, label, bold=bold)
        if formula:
            s.formula("J%d" % row, formula)
            if bold:
                s.bold("J%d" % row)
    for row in (42, 48, 65):
        s.number("J%d" % row, 0)
    for row in (55, 60):
        s.fill("J%d" % row, INPUT_COLOUR)
    s.amounts("J38:J68")
    for row, _, formula, _ in calculation:
        if formula or row in (42, 48, 55, 60, 65):
            s.grid("J%d" % row)
    # The calculation goes on a page of its own.
    s.sheet.Rows.getByIndex(32).IsStartOfNewPage = True
    s.text("B70", "Pola w kolorze kremowym wypełnia się ręcznie.")
    s.range("B70").CharPosture = uno.Enum("com.sun.star.awt.FontSlant", "ITALIC")

    s.width("A", 0.9)
    s.width("B", 3.4)
    for column in "CDEFGHIJ":
        s.width(column, 2.8)
    s.landscape()
    store(doc, path)


# ---------------------------------------------------------------- revenue register

RATES = [("20%", 0.20), ("17%", 0.17), ("8,5%", 0.085), ("5,5%", 0.055), ("3%", 0.03),
         ("10%", 0.10)]
HELPER_RATE_ROW = 3  # row of the hidden rate values, in columns T to Y


def build_revenue_register(office, path):
    doc = office.new_calc()
    s = Sheet(doc, "PiR")

    # The statement appends a blank and the year to A1, and writes P1 and P3. The header block
    # above the table shows P1 and P3 again, so that the printed page (A to O) names the firm
    # and its NIP without column P beside the table.
    s.text("A1", "Ewidencja przychodów - zestawienie miesięczne w roku", bold=True, size=12.0)
    s.merge("A1:L1")
    s.text("P1", "Nazwa podatnika", bold=True)
    s.text("P3", "NIP: ")
    s.formula("A2", "=T(P1)")
    s.bold("A2")
    s.merge("A2:H2")
    s.formula("I2", "=T(P3)")
    s.range("I2").HoriJustify = RIGHT
    s.merge("I2:O2")

    # Headings: each rate has its revenue column (filled) and its tax column (computed).
    s.text("A3", "Miesiąc", bold=True, align=CENTER)
    s.merge("A3:A4")
    for i, (label, _) in enumerate(RATES):
        revenue = col_letter(1 + 2 * i)
        tax = col_letter(2 + 2 * i)
        s.text(revenue + "3", "Stawka " + label, bold=True, align=CENTER)
        s.merge("%s3:%s3" % (revenue, tax))
        s.text(revenue + "4", "przychód", align=CENTER)
        s.text(tax + "4", "ryczałt", align=CENTER)
    s.text("N3", "Razem", bold=True, align=CENTER)
    s.merge("N3:O3")
    s.text("N4", "przychód", align=CENTER)
    s.text("O4", "ryczałt", align=CENTER)
    s.range("A3:O4").VertJustify = VCENTER
    s.fill("A3:O4", HEAD_COLOUR)

    # Hidden helper columns T to AA: the rates the tax formulas use, and the sums
    # from the start of the year.
    s.text("T1", "Kolumny pomocnicze")
    for i, (label, value) in enumerate(RATES):
        column = col_letter(19 + i)
        s.text("%s%d" % (column, HELPER_RATE_ROW - 1), label, align=RIGHT)
        s.number("%s%d" % (column, HELPER_RATE_ROW), value)
    s.rates("T%d:Y%d" % (HELPER_RATE_ROW, HELPER_RATE_ROW))
    s.text("Z4", "przychód od początku roku")
    s.text("AA4", "ryczałt od początku roku")

    for m in range(1, 13):
        row = m + 4
        s.text("A%d" % row, MONTHS[m - 1], align=LEFT)
        revenues = []
        taxes = []
        for i in range(len(RATES)):
            revenue = col_letter(1 + 2 * i)
            tax = col_letter(2 + 2 * i)
            rate = "$%s$%d" % (col_letter(19 + i), HELPER_RATE_ROW)
            s.formula("%s%d" % (tax, row), "=ROUND(SUM(%s%d)*%s;2)" % (revenue, row, rate))
            revenues.append("%s%d" % (revenue, row))
            taxes.append("%s%d" % (tax, row))
        s.formula("N%d" % row, "=SUM(%s)" % ";".join(revenues))
        s.formula("O%d" % row, "=SUM(%s)" % ";".join(taxes))
        s.formula("Z%d" % row, "=SUM(N$5:N%d)" % row)
        s.formula("AA%d" % row, "=SUM(O$5:O%d)" % row)

    s.text("A17", "Razem w roku", bold=True)
    for index in range(1, 15):
        column = col_letter(index)
        s.formula("%s17" % column, "=SUM(%s5:%s16)" % (column, column))
    s.bold("A17:O17")
    s.fill("A17:O17", TOTAL_COLOUR)
    s.text("A19", "Ryczałt za rok w pełnych złotych")
    s.formula("O19", "=ROUND(O17;0)")
    s.bold("O19")
    s.amounts("B5:O17")
    s.amounts("O19")
    s.amounts("Z5:AA16")
    s.grid("A3:O17")

    # Revenue columns hold 9 999 999,99 and tax columns 999 999,99, more than a lump-sum firm's
    # month comes to; so narrow, the table (A to O) prints one page wide at about nine tenths
    # of its size.
    s.width("A", 2.6)
    for index in range(1, 15):
        s.width(col_letter(index), 2.2 if index % 2 else 1.8)
    s.width("P", 4.5)
    s.hide("T:AA")
    s.sheet.setPrintAreas((s.range("A1:O19").getRangeAddress(),))
    s.landscape(margin=1000)
    store(doc, path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "templates")
    os.makedirs(out, exist_ok=True)
    office = Office()
    try:
        build_tax_book(office, os.path.join(out, "KPiR-XRV.xls"))
        build_revenue_register(office, os.path.join(out, "PiR-wPM.xls"))
    finally:
        office.close()
    print("templates written to " + os.path.abspath(out))


if __name__ == "__main__":
    main()
