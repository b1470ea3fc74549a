/*
 * Reads a workbook to its end, row by row, into a map that tests can search in any order. A file
 * that does not open and a SheetError both come back as text in the result.
 */
#pragma once

// A whole sheet as the project's reader sees it, by cell reference, for the
// workbook tests that compare cells.

#include "ByteStreams.h"
#include "OdsReader.h"
#include "XlsxReader.h"

#include <QString>

#include <map>
#include <memory>
#include <string>

// Check error first: after a SheetError, byReference still holds the cells stored before it.
struct Cells {
    std::map<std::string, SheetCell> byReference;
    std::string sheetName;
    QString error;
};

inline Cells readSheet(const QString &path)
{
    Cells cells;
    const int fd = openForReading(path.toStdString());
    if (fd < 0) {
        cells.error = "cannot open " + path;
        return cells;
    }
    try {
        std::unique_ptr<SheetReader> reader;
        // The ending is matched with its case; any other name is read as .ods.
        if (path.endsWith(".xlsx"))
            reader = std::make_unique<XlsxReader>(fd, path.toStdString());
        else
            reader = std::make_unique<OdsReader>(fd, path.toStdString());
        cells.sheetName = reader->sheetName();
        SheetRow row;
        while (reader->next(row)) {
            for (const SheetCell &cell : row.cells)
                cells.byReference[cellReference(cell.column, row.index)] = cell;
        }
    } catch (const SheetError &error) {
        cells.error = QString::fromStdString(error.message);
    }
    // Comes after the try block, whose end destroys the reader using this descriptor.
    closeDescriptor(fd);
    return cells;
}
