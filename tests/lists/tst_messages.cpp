/*
 * Runs a table of byte strings through printable and compares its text with the expected bytes.
 * The first rows settle which bytes are escaped as \x and two hex digits and which pass unchanged;
 * the later ones settle where a long value is cut.
 */
#include "Messages.h"

#include <QTest>

// How a value from a list or a workbook is put into a message: on one line,
// nothing a terminal would act on, and cut where a character ends.
class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void printableValues_data();
    void printableValues();
};

void MessagesTest::printableValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain, accents kept") << QByteArray("8h15 \xC3\xA9t\xC3\xA9") << QByteArray("8h15 \xC3\xA9t\xC3\xA9");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("a\\\"b\\\\c");
    QTest::newRow("C0 controls and DEL: a line break, an escape sequence")
        << QByteArray("1\ntempolix: faux\x1b[31m\x7f") << QByteArray("1\\x0atempolix: faux\\x1b[31m\\x7f");
    // The literals are split because a \x escape takes in every hex digit after it: the b after
    // \x85 and the 31 after \x9B would otherwise join the escape.
    QTest::newRow("C1 controls in UTF-8: NEL, CSI") << QByteArray("a\xC2\x85" "b\xC2\x9B" "31m")
                                                    << QByteArray("a\\xc2\\x85b\\xc2\\x9b31m");
    QTest::newRow("C1 controls as single bytes (Latin-1)") << QByteArray("a\x9B" "31m\x85")
                                                           << QByteArray("a\\x9b31m\\x85");
    QTest::newRow("Latin-1 letters and a no-break space pass") << QByteArray("D\xE9part\xA0") << QByteArray("D\xE9part\xA0");
    QTest::newRow("UTF-8 past U+009F passes: no-break space, \xC3\x9B, euro")
        << QByteArray("\xC2\xA0\xC3\x9B\xE2\x82\xAC") << QByteArray("\xC2\xA0\xC3\x9B\xE2\x82\xAC");
    // The ellipsis comes on top of the 60 bytes: 61 in, 63 out.
    QTest::newRow("60 bytes kept, then an ellipsis") << QByteArray(61, 'x') << QByteArray(60, 'x') + "...";
    QTest::newRow("exactly 60 bytes, no ellipsis") << QByteArray(60, 'x') << QByteArray(60, 'x');
    // 59 + 2 = 61 bytes, and a cut at 60 would part C3 from A9, so the text goes back to 59.
    QTest::newRow("a two-byte character across the cut goes whole after it")
        << QByteArray(59, 'x') + "\xC3\xA9" << QByteArray(59, 'x') + "...";
    QTest::newRow("a four-byte character across the cut")
        << QByteArray(58, 'x') + "\xF0\x9F\x8F\x81" << QByteArray(58, 'x') + "...";
    QTest::newRow("a character ending at the cut is kept")
        << QByteArray(58, 'x') + "\xC3\xA9y" << QByteArray(58, 'x') + "\xC3\xA9...";
    // E9 would open a three-byte character in UTF-8, but no continuation byte follows it, so it
    // stands alone and the cut stays at 60.
    QTest::newRow("Latin-1 bytes at the cut are cut as bytes")
        << QByteArray(59, 'x') + "\xE9\xE9" << QByteArray(59, 'x') + "\xE9...";
}

void MessagesTest::printableValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(printable(value.toStdString())), shown);
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
