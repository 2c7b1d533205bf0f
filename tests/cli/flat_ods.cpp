/*
 * Reads the first sheet of a flat ODS file in two separate passes: ReadFlatOds collects cell
 * contents and hidden columns, ReadFlatOdsPrint the page setup, column widths and backgrounds.
 * Both stream forward through the XML and turn repeat counts into row and column numbers from 1.
 * The helpers ParagraphText and Regions consume a whole element and leave the reader on its end
 * tag, so a caller that tracks depth must not count that element.
 */
#include "flat_ods.h"

#include <QFile>
#include <QXmlStreamReader>
#include <stdexcept>

namespace txrv::testing {
namespace {

// A missing or empty attribute means one copy. Attributes are looked up with their prefix while
// elements are matched by local name, so the file has to use the usual table:, text: and style:
// prefixes.
int Repeat(const QXmlStreamAttributes& attributes, const char* name) {
    const auto value = attributes.value(name);
    return value.isEmpty() ? 1 : value.toInt();
}

// The text of a <text:p> and what it holds; the reader stands on its start.
std::string ParagraphText(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // ODF collapses runs of spaces, so further ones are stored as an element with a count:
            // text:c="3" gives three spaces, no count gives one.
            if (xml.name() == u"s") {
                text += QString(Repeat(xml.attributes(), "text:c"), ' ');
            } else if (xml.name() == u"tab") {
                text += '\t';
            } else if (xml.name() == u"line-break") {
                text += '\n';
            } else if (xml.name() == u"page-number" || xml.name() == u"page-count") {
                text += xml.name() == u"page-number" ? "{page}" : "{pages}";
                // The element holds a sample number that would otherwise land in the text.
                // Skipping consumes its end tag as well, so the loop will not see it and depth has
                // to be lowered here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    return text.toStdString();
}

// A length such as "2.258cm" or "0.8in" in points.
double Points(const QString& length) {
    // Drops the unit and converts at 72 points to the inch: 2.258cm gives about 64.0. An empty
    // length or another unit ends as 0, so an absent margin takes nothing off the page width.
    if (length.endsWith("cm")) return length.chopped(2).toDouble() * 72 / 2.54;
    if (length.endsWith("mm")) return length.chopped(2).toDouble() * 72 / 25.4;
    if (length.endsWith("in")) return length.chopped(2).toDouble() * 72;
    if (length.endsWith("pt")) return length.chopped(2).toDouble();
    return 0;
}

// The regions of a <style:header> or <style:footer> shown, joined by " | "; the reader stands
// on its start.
std::string Regions(QXmlStreamReader& xml) {
    if (xml.attributes().value("style:display") == u"false") {
        // Even a hidden header must be consumed, so that the caller goes on after its end tag.
        xml.skipCurrentElement();
        return {};
    }
    std::string joined;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"p") {
            const std::string text = ParagraphText(xml);
            // Empty paragraphs add no separator: an empty left part, "A" and "{page}" give "A |
            // {page}".
            if (!text.empty()) joined += (joined.empty() ? "" : " | ") + text;
        } else if (xml.isStartElement()) {
            ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return joined;
}

}  // namespace

SheetCell SheetContent::At(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? SheetCell{} : it->second;
}

SheetCell SheetContent::At(const std::string& address) const {
    int column = 0;
    std::size_t i = 0;
    for (; i < address.size() && address[i] >= 'A' && address[i] <= 'Z'; ++i) {
        // Letters count in base 26 with A as 1: "B4" gives column 2, "AA10" gives 1 * 26 + 1 = 27.
        // Only capitals are taken; without digits right after them std::stoi throws.
        column = column * 26 + (address[i] - 'A' + 1);
    }
    return At(std::stoi(address.substr(i)), column);
}

SheetContent ReadFlatOds(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot open " + file.string());
    }
    QXmlStreamReader xml(&input);
    SheetContent content;
    bool inTable = false;
    int row = 0;
    int nextRow = 1;
    int column = 0;
    int nextColumnElement = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"table" && inTable) break;  // the first sheet only
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        const auto attributes = xml.attributes();
        if (name == u"table") {
            inTable = true;
        } else if (!inTable) {
            continue;
        } else if (name == u"table-column") {
            const int repeat = Repeat(attributes, "table:number-columns-repeated");
            if (attributes.value("table:visibility") == u"collapse") {
                // A collapsed element with a count of 2, met when nextColumnElement is 3, hides
                // columns 3 and 4.
                for (int c = 0; c < repeat; ++c)
                    content.hiddenColumns.insert(nextColumnElement + c);
            }
            nextColumnElement += repeat;
        } else if (name == u"table-row") {
            // A repeated row is empty or the same throughout; only its first copy is kept.
            row = nextRow;
            // Row 5 repeated 3 times is kept as row 5, and the next element becomes row 8.
            nextRow += Repeat(attributes, "table:number-rows-repeated");
            column = 0;
        } else if (name == u"table-cell" || name == u"covered-table-cell") {
            // Cells covered by a merged one still take up columns, so they are counted like the
            // others; otherwise the cells to their right would shift left.
            const int repeat = Repeat(attributes, "table:number-columns-repeated");
            SheetCell cell;
            cell.type = attributes.value("office:value-type").toString().toStdString();
            cell.value = attributes.value("office:value").toDouble();
            cell.formula = attributes.value("table:formula").toString().toStdString();
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"p") {
                    // Paragraphs of one cell are joined by line breaks. ParagraphText has already
                    // consumed the end tag, so depth stays as it is.
                    if (!cell.text.empty()) cell.text += '\n';
                    cell.text += ParagraphText(xml);
                } else if (xml.isStartElement()) {
                    ++depth;
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            // Cells with neither type nor text are left out, so long runs of blank cells do not
            // fill the map; column still advances past them below.
            if (!cell.type.empty() || !cell.text.empty()) {
                for (int c = 1; c <= repeat; ++c) content.cells[{row, column + c}] = cell;
            }
            column += repeat;
        }
    }
    // atEnd is also true after a parse error, so only this check tells a broken file from a
    // finished one.
    if (xml.hasError()) {
        throw std::runtime_error("cannot read " + file.string() + ": " +
                                 xml.errorString().toStdString());
    }
    return content;
}

SheetPrint ReadFlatOdsPrint(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot open " + file.string());
    }
    QXmlStreamReader xml(&input);
    // Styles precede the sheets in the file, so these maps are filled before the table refers to
    // them by name.
    std::map<QString, double> columnWidths;          // column style → points
    std::map<QString, std::string> cellBackgrounds;  // cell style → colour
    std::map<QString, QString> tableMasters;         // table style → master page
    struct Layout {
        std::string orientation;
        int pagesWide = 0;
        double points = 0;
    };
    std::map<QString, Layout> layouts;
    struct Master {
        QString layout;
        std::string header, footer;
    };
    std::map<QString, Master> masters;
    // Property elements carry no name of their own; they are stored under the style or page layout
    // opened last.
    QString style;       // the style element being read
    QString master;      // the master page being read
    QString tableStyle;  // the first sheet's
    SheetPrint print;
    bool inTable = false;
    bool inHeaderRows = false;
    int row = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"table-header-rows") inHeaderRows = false;
        if (xml.isEndElement() && xml.name() == u"table" && inTable) inTable = false;
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        const auto attributes = xml.attributes();
        if (name == u"style" || name == u"page-layout") {
            style = attributes.value("style:name").toString();
            if (attributes.value("style:family") == u"table") {
                tableMasters[style] = attributes.value("style:master-page-name").toString();
            }
        } else if (name == u"table-column-properties") {
            columnWidths[style] = Points(attributes.value("style:column-width").toString());
        } else if (name == u"table-cell-properties" &&
                   attributes.hasAttribute("fo:background-color")) {
            cellBackgrounds[style] =
                attributes.value("fo:background-color").toString().toStdString();
        } else if (name == u"page-layout-properties") {
            // The printable width is the page less its side margins: 21cm with 2cm on each side
            // leaves 17cm, about 481.9 points.
            layouts[style] = {attributes.value("style:print-orientation").toString().toStdString(),
                              attributes.value("style:scale-to-X").toInt(),
                              Points(attributes.value("fo:page-width").toString()) -
                                  Points(attributes.value("fo:margin-left").toString()) -
                                  Points(attributes.value("fo:margin-right").toString())};
        } else if (name == u"master-page") {
            master = attributes.value("style:name").toString();
            masters[master].layout = attributes.value("style:page-layout-name").toString();
        } else if (name == u"header" && !master.isEmpty()) {
            masters[master].header = Regions(xml);
        } else if (name == u"footer" && !master.isEmpty()) {
            masters[master].footer = Regions(xml);
        } else if (name == u"table" && print.name.empty()) {
            // The name also marks the first sheet as found: once it is set, later tables no longer
            // match and inTable stays false for them.
            inTable = true;
            print.name = attributes.value("table:name").toString().toStdString();
            tableStyle = attributes.value("table:style-name").toString();
            // "'Sheet'.A1:.O19": the last column's letters stand after the last dot.
            const QString range = attributes.value("table:print-ranges").toString();
            // For "O19" this stops at the 1 with column 15; "AB7" would give 28. Without a print
            // range the text is empty and the column stays 0.
            for (const QChar c : range.mid(range.lastIndexOf('.') + 1)) {
                if (!c.isLetter()) break;
                print.lastPrintedColumn = print.lastPrintedColumn * 26 + (c.toLatin1() - 'A' + 1);
            }
        } else if (!inTable) {
            continue;
        } else if (name == u"table-header-rows") {
            inHeaderRows = true;
        } else if (name == u"table-column") {
            const double width = columnWidths[attributes.value("table:style-name").toString()];
            for (int c = 0; c < Repeat(attributes, "table:number-columns-repeated"); ++c) {
                print.columnPoints.push_back(width);
            }
        } else if (name == u"table-row") {
            ++row;
            if (inHeaderRows) ++print.titleRows;
            row += Repeat(attributes, "table:number-rows-repeated") - 1;
            int column = 0;
            // Reads on to the end of the row itself, passing over what the cells contain, since
            // only their style and repeat count matter here.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"table-row")) {
                xml.readNext();
                if (!xml.isStartElement() ||
                    (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell")) {
                    continue;
                }
                const auto cell = xml.attributes();
                const int repeat = Repeat(cell, "table:number-columns-repeated");
                const auto found = cellBackgrounds.find(cell.value("table:style-name").toString());
                // Only a style named on the cell itself counts, and only if it sets a background;
                // other cells get no entry.
                for (int c = 1; c <= repeat && found != cellBackgrounds.end(); ++c) {
                    print.background[{row, column + c}] = found->second;
                }
                column += repeat;
            }
        }
    }
    if (xml.hasError()) {
        throw std::runtime_error("cannot read " + file.string() + ": " +
                                 xml.errorString().toStdString());
    }
    // Follows table style, master page and page layout by name. A name that is not found creates
    // an empty entry, so the result is an empty text or 0 instead of an error.
    const Master& page = masters[tableMasters[tableStyle]];
    print.header = page.header;
    print.footer = page.footer;
    const Layout& layout = layouts[page.layout];
    print.orientation = layout.orientation;
    print.pagesWide = layout.pagesWide;
    print.pagePoints = layout.points;
    return print;
}

}  // namespace txrv::testing
