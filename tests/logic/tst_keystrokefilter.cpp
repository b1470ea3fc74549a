/*
 * Runs all 256 byte values through the form's key-press handler and through isAdmittedCharacter,
 * and holds both to one list of admitted codes. The two must agree, so a change to the filter
 * needs the same change here.
 */
#include "KeystrokeFilter.h"
#include "RecordingControls.h"
#include "TForm1.h"

#include <QTest>

#include <set>

class KeystrokeFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void everyByteAgainstTheAdmittedSet();
};

void KeystrokeFilterTest::everyByteAgainstTheAdmittedSet()
{
    std::set<int> admitted{8, 9, 13, 15, 16, 17, 20, '#', '$', '%', '&', '\'', '(', '.', ':', 'n', 190, 191};
    for (int c = '0'; c <= '9'; ++c)
        admitted.insert(c);

    RecordingControls controls;
    TForm1 form(controls);
    for (int code = 0; code < 256; ++code) {
        char key = static_cast<char>(code);
        form.FormKeyPress(key);
        const bool isAdmitted = admitted.count(code) == 1;
        // A refused character comes back as '\0' through the reference argument. Code 0 passes
        // this line either way.
        QVERIFY2(key == (isAdmitted ? static_cast<char>(code) : '\0'), qPrintable(QString::number(code)));
        QCOMPARE(isAdmittedCharacter(static_cast<unsigned char>(code)), isAdmitted);
    }
    // The filter touches nothing else.
    QVERIFY(controls.log.empty());
}

QTEST_GUILESS_MAIN(KeystrokeFilterTest)
#include "tst_keystrokefilter.moc"
