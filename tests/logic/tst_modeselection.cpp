#include "FormFixture.h"
#include "TimeText.h"

#include <QTest>

#include <algorithm>
#include <cstddef>
#include <limits>

class ModeSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void activationSelectsNetTimeInOrder();
    void selectionSetsUpEachMode_data();
    void selectionSetsUpEachMode();
    void selectionComputesFromStoredValues_data();
    void selectionComputesFromStoredValues();
    void selectingTheSelectedItemDoesNothing();
    void activationAfterNetTimeOnlyFocusesTheWindow();
};

void ModeSelectionTest::activationSelectsNetTimeInOrder()
{
    FormFixture f;
    f.form.FormActivate();

    // The window starts in the net time's mode: the inputs enabled and in
    // regular type, the computed field disabled, empty and bold.
    QCOMPARE(f.controls.selectedItem, int(CalcNet));
    QCOMPARE(f.form.state.ModeCalcul, CalcNet);
    QCOMPARE(f.form.state.MsNet, 0);
    for (Field field : allFields) {
        const bool computed = field == Field::EditNet;
        QCOMPARE(f.controls[field].enabled, !computed);
        QCOMPARE(f.controls[field].bold, computed);
    }
    QCOMPARE(f.text(Field::EditNet), QByteArray());

    // What the order matters for: the selection handler runs inside the
    // write of the item index (the selector's own signal), a field is never
    // focused before it is enabled (a disabled widget refuses the focus),
    // and the window takes the focus last, once its fields are set up.
    const auto at = [&](const std::string &entry) {
        return std::find(f.controls.log.begin(), f.controls.log.end(), entry) - f.controls.log.begin();
    };
    QCOMPARE(f.controls.log.front(), std::string("item 2"));
    QVERIFY(at("enable EditDepart") < at("focus EditDepart"));
    QVERIFY(at("focus EditDepart") < std::ptrdiff_t(f.controls.log.size()));
    QCOMPARE(f.controls.log.back(), std::string("focus form"));
    QCOMPARE(at("focus form"), std::ptrdiff_t(f.controls.log.size()) - 1);
}

void ModeSelectionTest::selectionSetsUpEachMode_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<Field>("computed");
    QTest::addColumn<Field>("focused");

    QTest::newRow("departure") << CalcDepart << Field::EditDepart << Field::EditArrivee;
    QTest::newRow("arrival") << CalcArrivee << Field::EditArrivee << Field::EditDepart;
    QTest::newRow("net time") << CalcNet << Field::EditNet << Field::EditDepart;
}

void ModeSelectionTest::selectionSetsUpEachMode()
{
    QFETCH(CalcMode, mode);
    QFETCH(Field, computed);
    QFETCH(Field, focused);

    FormFixture f;
    // Start from another mode, with text in every field and nothing stored.
    f.controls.selectedItem = (mode + 1) % 3;
    for (Field field : allFields) {
        f.controls[field].text = "texte";
        f.controls[field].enabled = field == computed;
        f.controls[field].bold = field == computed;
    }

    f.controls.setItemIndex(mode);

    QCOMPARE(f.form.state.ModeCalcul, mode);
    QCOMPARE(f.controls.focused, focused);
    for (Field field : allFields) {
        const bool isComputed = field == computed;
        QCOMPARE(f.controls[field].enabled, !isComputed);
        QCOMPARE(f.controls[field].bold, isComputed);
        // Nothing is entered, so the computed field stays empty; the inputs keep their texts.
        QCOMPARE(f.text(field), isComputed ? QByteArray() : QByteArray("texte"));
    }
}

void ModeSelectionTest::selectionComputesFromStoredValues_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("depart");
    QTest::addColumn<int>("arrivee");
    QTest::addColumn<int>("net");
    QTest::addColumn<int>("computedValue");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("net time to the hundredth")
        << CalcNet << 28800000 << 34215250 << 0 << 5415250 << QByteArray("01:30:15.25");
    QTest::newRow("arrival to the millisecond")
        << CalcArrivee << 28800000 << 0 << 5415250 << 34215250 << QByteArray("09:30:15.250");
    QTest::newRow("departure")
        << CalcDepart << 0 << 34215250 << 5415250 << 28800000 << QByteArray("08:00:00.000");
    QTest::newRow("net larger than arrival gives a negative departure")
        << CalcDepart << 0 << 1000 << 5000 << -4000 << QByteArray("-04.000");
    QTest::newRow("sum wraps around 32 bits")
        << CalcArrivee << 2147483000 << 0 << 1000 << std::numeric_limits<int>::min() + 352
        << QByteArray("-596:31:23.296");
    // Not entered: zero or negative operands stop the computation; nothing is stored.
    QTest::newRow("negative net stops the departure")
        << CalcDepart << 7 << 34215250 << -5 << 7 << QByteArray();
    QTest::newRow("zero arrival stops the departure")
        << CalcDepart << 7 << 0 << 5415250 << 7 << QByteArray();
    QTest::newRow("zero arrival stops the net time")
        << CalcNet << 28800000 << 0 << 9 << 9 << QByteArray();
    QTest::newRow("negative departure stops the arrival")
        << CalcArrivee << -1 << 9 << 5415250 << 9 << QByteArray();
}

void ModeSelectionTest::selectionComputesFromStoredValues()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, depart);
    QFETCH(int, arrivee);
    QFETCH(int, net);
    QFETCH(int, computedValue);
    QFETCH(QByteArray, shown);

    FormFixture f;
    f.controls.selectedItem = (mode + 1) % 3;
    f.form.state = {CalcDepart, depart, arrivee, net};
    f.controls.setItemIndex(mode);

    const Field computed = computedField(mode);
    QCOMPARE(f.form.state.valueOf(computed), computedValue);
    QCOMPARE(f.text(computed), shown);
    // The computed text is the last write, after the field was set up.
    if (!shown.isEmpty())
        QCOMPARE(f.controls.log.back(), "text " + RecordingControls::name(computed) + " '" + shown.toStdString() + "'");
}

void ModeSelectionTest::selectingTheSelectedItemDoesNothing()
{
    FormFixture f;
    f.selectMode(CalcDepart);
    f.typeInto(Field::EditArrivee, "100000000");
    f.controls[Field::EditDepart].text = "09:00:00.000";
    f.controls.focused = Field::EditNet;
    f.controls.log.clear();

    // The window's selector reports no change for the selected item, so the
    // form's handler does not run (the double does as FormControls does; the
    // real widgets are checked in tst_selector).
    f.controls.setItemIndex(CalcDepart);

    QCOMPARE(f.controls.log, std::vector<std::string>{"item 0"});
    QCOMPARE(f.text(Field::EditDepart), QByteArray("09:00:00.000"));
    QCOMPARE(f.controls.focused, Field::EditNet);

    // What the form itself keeps: its mode and the stored arrival, so the net
    // time typed next computes the departure from them; the fields stay set
    // up for the departure.
    QCOMPARE(f.form.state.ModeCalcul, CalcDepart);
    QCOMPARE(f.form.state.MsArrivee, 36000000);
    f.type("5.25");
    QCOMPARE(f.form.state.MsNet, 5250);
    QCOMPARE(f.form.state.MsDepart, 35994750);
    QCOMPARE(f.text(Field::EditDepart), QByteArray("09:59:54.750"));
    QCOMPARE(f.controls.focused, Field::EditNet);

    // Were the handler run for the selected item, it would set the mode up
    // afresh: the computed field emptied and the focus back in the first
    // input. So the no-op must come from the selector, not from the form.
    f.form.RadioGroup1SelectionChanged();
    QCOMPARE(f.controls.focused, Field::EditArrivee);
    QCOMPARE(f.text(Field::EditDepart), QByteArray("09:59:54.750"));
}

void ModeSelectionTest::activationAfterNetTimeOnlyFocusesTheWindow()
{
    FormFixture f;
    f.controls.selectedItem = CalcNet;
    f.form.FormActivate();
    QCOMPARE(f.controls.log, (std::vector<std::string>{"item 2", "focus form"}));
}

QTEST_GUILESS_MAIN(ModeSelectionTest)
#include "tst_modeselection.moc"
