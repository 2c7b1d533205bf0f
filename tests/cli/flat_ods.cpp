#include "flat_ods.h"

#include <QFile>
#include <QXmlStreamReader>
#include <stdexcept>

namespace txrv::testing {
namespace {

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
            if (xml.name() == u"s") {
                text += QString(Repeat(xml.attributes(), "text:c"), ' ');
            } else if (xml.name() == u"tab") {
                text += '\t';
            } else if (xml.name() == u"line-break") {
                text += '\n';
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    return text.toStdString();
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
                for (int c = 0; c < repeat; ++c)
                    content.hiddenColumns.insert(nextColumnElement + c);
            }
            nextColumnElement += repeat;
        } else if (name == u"table-row") {
            // A repeated row is empty or the same throughout; only its first copy is kept.
            row = nextRow;
            nextRow += Repeat(attributes, "table:number-rows-repeated");
            column = 0;
        } else if (name == u"table-cell" || name == u"covered-table-cell") {
            const int repeat = Repeat(attributes, "table:number-columns-repeated");
            SheetCell cell;
            cell.type = attributes.value("office:value-type").toString().toStdString();
            cell.value = attributes.value("office:value").toDouble();
            cell.formula = attributes.value("table:formula").toString().toStdString();
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"p") {
                    if (!cell.text.empty()) cell.text += '\n';
                    cell.text += ParagraphText(xml);
                } else if (xml.isStartElement()) {
                    ++depth;
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            if (!cell.type.empty() || !cell.text.empty()) {
                for (int c = 1; c <= repeat; ++c) content.cells[{row, column + c}] = cell;
            }
            column += repeat;
        }
    }
    if (xml.hasError()) {
        throw std::runtime_error("cannot read " + file.string() + ": " +
                                 xml.errorString().toStdString());
    }
    return content;
}

}  // namespace txrv::testing
