#include "ListFile.h"
#include "SheetTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The workbooks written, as LibreOffice shows them: its own conversion to
// CSV, which writes each cell as it displays it, is the reader here, not
// the project's. The computed column must show the times the list computes
// (with their hundredths), and a negative result its sign.
class LibreOfficeTest : public QObject
{
    Q_OBJECT

private slots:
    void computedColumnAsShown_data();
    void computedColumnAsShown();
};

void LibreOfficeTest::computedColumnAsShown_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("shown");

    // course.xlsx, as LibreOffice saved it: rows 2 and 3, an empty row, the
    // formula row, the negative result and the number that is no time.
    const QStringList net{"net", "00:01:59.99", "00:44:49.75", "", "00:30:00.25", "-00:00:01.50", ""};
    QTest::newRow("xlsx from xlsx") << "course.xlsx" << "out.xlsx" << net;
    QTest::newRow("ods from xlsx") << "course.xlsx" << "out.ods" << net;
    QTest::newRow("xlsx from ods") << "course.ods" << "out.xlsx" << net;
    QTest::newRow("ods from ods") << "course.ods" << "out.ods" << net;
}

void LibreOfficeTest::computedColumnAsShown()
{
    QFETCH(QString, input);
    QFETCH(QString, written);
    QFETCH(QStringList, shown);
    QString why;
    const QString soffice = libreOffice(why);
    if (soffice.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(written);
    ListFileOptions options;
    const ListFileOutcome outcome
        = computeListFile(QStringLiteral(TEMPOLIX_SHEET_FIXTURES "/%1").arg(input).toStdString(), out.toStdString(), options);
    QVERIFY2(outcome.failure.empty(), outcome.failure.c_str());

    // UTF-8, commas, quotes, every cell as shown.
    const QString folder = dir.filePath("converted");
    QByteArray errors;
    convertWithLibreOffice(soffice, out, "csv:Text - txt - csv (StarCalc):44,34,76,1", folder, dir, &errors);
    if (QTest::currentTestFailed())
        return;
    QFile csv(folder + "/out.csv");
    QVERIFY2(csv.open(QIODevice::ReadOnly), errors.constData());
    QStringList column;
    for (const QByteArray &line : csv.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // No cell of this list holds a comma but the one quoted departure,
        // before the computed column: the last field is the computed cell.
        QString cell = QString::fromUtf8(line.mid(line.lastIndexOf(',') + 1)).remove('\r');
        // Texts come quoted.
        if (cell.size() >= 2 && cell.startsWith('"') && cell.endsWith('"'))
            cell = cell.mid(1, cell.size() - 2).replace("\"\"", "\"");
        column << cell;
    }
    QCOMPARE(column, shown);
}

QTEST_GUILESS_MAIN(LibreOfficeTest)
#include "tst_libreoffice.moc"
