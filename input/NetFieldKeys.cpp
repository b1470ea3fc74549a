#include "Errors.h"
#include "KeyCodes.h"
#include "NetTime.h"
#include "TForm1.h"
#include "TimeText.h"

#include <string>

// The net time is typed in its short form; as soon as its fraction has two
// digits, the departure or arrival follows from it and the other input.
void TForm1::EditNetKeyUp(std::uint16_t &Key)
{
    const CalcMode mode = state.ModeCalcul;
    const std::size_t length = m_controls.text(Field::EditNet).size();

    if (Key == vk::Return && mode != CalcNet) {
        m_controls.setFocus(otherInput(mode, Field::EditNet));
        return;
    }

    if (length == 1) {
        // The departure is cleared in every mode, also where it is an input:
        // the next complete net time reads it again from its field.
        state.MsDepart = 0;
        if (mode != CalcNet)
            m_controls.setText(computedField(mode), std::string());
    }

    std::string text = m_controls.text(Field::EditNet);
    if (text.find('.') == std::string::npos)
        return;

    auto dotItems = netTimeDotItems(text);
    if (dotItems[1].size() >= 3) {
        // A third fraction digit is taken out again; the rest of the run reads
        // the text as the field now shows it.
        text = withoutLastCharacter(text);
        m_controls.setText(Field::EditNet, text);
        m_controls.setSelStart(Field::EditNet, static_cast<int>(text.size()));
        dotItems = netTimeDotItems(text);
    }

    const NetTime net = readNetTime(dotItems, text);
    state.MsNet = net.value;
    if (!net.complete || mode == CalcNet)
        return;

    // The other input is read again from its field, not taken from the state.
    const Field other = otherInput(mode, Field::EditNet);
    state.valueOf(other) = StrToMs(m_controls.text(other));
    const Milliseconds result = applyRule(state);
    if (isEntered(state.valueOf(other)))
        m_controls.setText(computedField(mode), MsToStr(result, mode));
}
