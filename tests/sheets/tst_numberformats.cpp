#include "XlsxReader.h"

#include <QTest>

// The kinds of the built-in number formats, which a workbook names by id
// alone, against the format codes that ECMA-376 (Part 1, 18.8.30) gives for
// those ids: the reader's table of ids must say what its reading of the same
// code says. The standard's codes are the en-US ones; ids 23 to 36 and 50
// to 58 are the East Asian locales' own, without a code there.
class NumberFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void builtInFormats_data();
    void builtInFormats();
};

void NumberFormatsTest::builtInFormats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");

    const std::pair<int, const char *> standard[] = {
        {0, "General"},
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {12, "# ?/?"},
        {13, "# ?\?/?\?"},
        {14, "mm-dd-yy"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},
        {21, "h:mm:ss"},
        {22, "m/d/yy h:mm"},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mmss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
    };
    for (const auto &[id, code] : standard)
        QTest::addRow("%d %s", id, code) << id << QString::fromLatin1(code);
}

void NumberFormatsTest::builtInFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    // 164 is the first id a workbook declares with its code.
    QCOMPARE(int(kindOfNumberFormat(std::uint16_t(id), "")), int(kindOfNumberFormat(164, code.toStdString())));
}

QTEST_GUILESS_MAIN(NumberFormatsTest)
#include "tst_numberformats.moc"
