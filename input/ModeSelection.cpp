/*
 * Switches the window to another calculation: the computed field is emptied, disabled and shown
 * bold, then filled again at once when the inputs already hold times. Activating the window
 * selects the net time mode.
 */
#include "TForm1.h"
#include "TimeText.h"

namespace {
constexpr int netTimeItem = CalcNet;
}

void TForm1::RadioGroup1SelectionChanged()
{
    // The mode comes first, so that the text written below already follows it.
    state.ModeCalcul = static_cast<CalcMode>(m_controls.itemIndex());
    const Field computed = computedField(state.ModeCalcul);

    m_controls.setText(computed, std::string());
    for (Field field : allFields)
        m_controls.setEnabled(field, field != computed);
    // The first input may have been the disabled computed field until now, so it gets the focus
    // only after the enabling above.
    m_controls.setFocus(inputFields(state.ModeCalcul)[0]);
    for (Field field : allFields)
        m_controls.setBold(field, field == computed);

    for (Field input : inputFields(state.ModeCalcul)) {
        if (!isEntered(state.valueOf(input)))
            return;
    }
    m_controls.setText(computed, MsToStr(applyRule(state), state.ModeCalcul));
}

void TForm1::FormActivate()
{
    m_controls.setItemIndex(netTimeItem);
    m_controls.focusForm();
}
